#!/usr/bin/env bash
# Runs one fuzz target for a bounded time: new inputs go to a scratch corpus, the seeds in the
# repository are only read. Fails on a crash, a sanitizer report, a leak, a slow input or a
# mismatch (every target aborts on one), leaving the input that did it in the current folder
# (or in $PENLARK_FUZZ_ARTIFACTS). Usage: run-fuzz.sh <target> <seed folder> <seconds>
set -euo pipefail
target=$1 seeds=$2 seconds=$3
scratch=$(mktemp -d /tmp/penlark-fuzz.XXXXXX)
# Targets that go through real files work in a folder removed with the rest, even after a crash.
files=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo /tmp )/penlark-fuzz-files.XXXXXX")
trap 'rm -rf "$scratch" "$files"' EXIT
export PENLARK_FUZZ_SCRATCH=$files
artifacts=${PENLARK_FUZZ_ARTIFACTS:-$(pwd)}
mkdir -p "$scratch/corpus"
corpora=("$scratch/corpus")
[ -d "$seeds" ] && corpora+=("$seeds")
status=0
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$artifacts/$(basename "$target")-" "${corpora[@]}" >"$scratch/log" 2>&1 || status=$?
runs=$(grep -o 'Done [0-9]* runs' "$scratch/log" | grep -o '[0-9]*' || true)
if [ "$status" -ne 0 ]; then
  tail -n 60 "$scratch/log"
  echo "$(basename "$target"): FAILED (exit $status); the input is saved under $artifacts"
  exit "$status"
fi
echo "$(basename "$target"): ${runs:-?} inputs in ${seconds} s, no fault"
