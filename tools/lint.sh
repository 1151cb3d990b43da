#!/usr/bin/env bash
# Lints the tree: every C++ file must be formatted as .clang-format says, and the sources changed
# since BASE (default HEAD~1, the last commit's own changes) must pass .clang-tidy. Needs a
# configured release build for the compile commands (make build, or make test first).
# Usage: tools/lint.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."
base="${1:-HEAD~1}"
build=build/release

status=0
# The whole tree is formatted, and checking all of it takes a second: a merge's last commit
# brings in other people's lines that a check of "changed lines" would have to judge anyway.
if ! unformatted=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -n 50 clang-format --dry-run --Werror 2>&1); then
  echo "lint: files not formatted as .clang-format says (run: tools/format.sh):"
  grep -o '^[^:]*\.\(cpp\|h\)' <<<"$unformatted" | sort -u
  status=1
fi

if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "lint: no commit '$base' to compare with; clang-tidy not run" >&2
  exit $status
fi
mapfile -t changed < <(git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp')
if [ ${#changed[@]} -eq 0 ]; then
  echo "lint: no C++ source changed since $base; clang-tidy not run"
  exit $status
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: $build/compile_commands.json missing; configure the release build first" >&2
  exit 1
fi
sources=()
for f in "${changed[@]}"; do
  # Sources the release build does not compile (fuzz targets) have no compile command to lint with.
  grep -qF "$PWD/$f\"" "$build/compile_commands.json" && sources+=("$f")
done
for f in "${sources[@]}"; do
  # The compile commands are g++'s: clang need not know every warning option they name.
  out=$(clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option "$f" 2>/dev/null) && continue
  if grep -q 'clang-diagnostic-error' <<<"$out" && ! grep -v 'clang-diagnostic-error' <<<"$out" | grep -q '\[[a-z]*-[a-z-]*\]'; then
    # The packaged clang-tidy's parser trails the compiler (lambdas capturing structured bindings).
    echo "lint: clang-tidy cannot parse $f with its clang; not checked"
    continue
  fi
  echo "$out"
  echo "lint: clang-tidy found problems in $f"
  status=1
done
exit $status
