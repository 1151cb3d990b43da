#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing. Through sudo when not root.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libsdl2-dev libgles-dev libegl-dev
  libbullet-dev librecast-dev
  nlohmann-json3-dev libglm-dev libstb-dev libimgui-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format clang-tidy
  libgl1-mesa-dri libegl-mesa0 libegl1 libgles2 libglx-mesa0 libgl1
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "error: these Debian packages are missing and neither root nor sudo is available to install them:" >&2
  echo "  ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
