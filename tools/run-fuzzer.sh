#!/usr/bin/env bash
# Runs one libFuzzer target for a while over its seed corpus and says how it went.
#   tools/run-fuzzer.sh BINARY SEEDS_DIR SECONDS [MORE_SEED_DIRS...]
# New inputs go to a scratch folder beside the binary, so the repository's seeds stay as they
# are; a crash leaves its input in build/fuzz/artifacts/ and fails the run.
set -euo pipefail
binary=$1 seeds=$2 seconds=$3
shift 3
name=$(basename "$binary")
work=$(dirname "$binary")/corpus-$name
artifacts=$(dirname "$binary")/../artifacts
mkdir -p "$work" "$artifacts"
log=$(dirname "$binary")/$name.log
set +e
"$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/$name-" "$work" "$seeds" "$@" > "$log" 2>&1
status=$?
set -e
runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
if [ $status -ne 0 ]; then
  echo "$name: FAILED after $runs runs (exit $status); see $log"
  grep -m 5 -E "ERROR|SUMMARY|Test unit written" "$log" || true
  exit 1
fi
echo "$name: $runs runs in ${seconds} s, no crash"
