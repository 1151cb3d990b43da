#!/usr/bin/env bash
# Reformats every C++ file of the tree with .clang-format, in place. Meant to run once, in a
# commit of its own; tools/lint.sh keeps changed files formatted after that.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 -n 50 clang-format -i
