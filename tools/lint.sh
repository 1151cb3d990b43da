#!/usr/bin/env bash
# Lints what changed since BASE (default HEAD~1, the last commit's own changes): the changed lines
# must be formatted as .clang-format says, and the changed sources must pass .clang-tidy. Needs
# a configured release build for the compile commands (make build, or make test first).
# Usage: tools/lint.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."
base="${1:-HEAD~1}"
build=build/release

if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "lint: no commit '$base' to compare with; nothing checked" >&2
  exit 0
fi
mapfile -t changed < <(git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h')
if [ ${#changed[@]} -eq 0 ]; then
  echo "lint: no C++ file changed since $base"
  exit 0
fi

status=0
# Only the changed lines: files written before the format was set keep their old lines.
format=$(git clang-format --quiet --diff "$base" -- "${changed[@]}" || true)
if [ -n "$format" ] && [ "$format" != "no modified files to format" ]; then
  echo "lint: changed lines are not formatted as .clang-format says (run: git clang-format $base):"
  echo "$format"
  status=1
fi

if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: $build/compile_commands.json missing; configure the release build first" >&2
  exit 1
fi
sources=()
for f in "${changed[@]}"; do
  # Sources the release build does not compile (fuzz targets) have no compile command to lint with.
  [[ "$f" == *.cpp ]] && grep -qF "$PWD/$f\"" "$build/compile_commands.json" && sources+=("$f")
done
for f in "${sources[@]}"; do
  out=$(clang-tidy -p "$build" --quiet "$f" 2>/dev/null) && continue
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
