#!/bin/sh
# Runs every libFuzzer target of a fuzz build over its seed corpus, side by side: as many at once
# as there are processors (JOBS, when set), each with the same flags as when run alone.
# Usage: scripts/fuzz.sh BUILD_DIR -runs=200000      (the smoke run of make test)
#        scripts/fuzz.sh BUILD_DIR -max_total_time=600  (a longer run: make fuzz)
# New inputs go to a scratch folder, never into the repository; a crash is kept in
# BUILD_DIR/fuzz-artifacts/ and fails the run. Each target's line comes when it ends; the last
# line says how many targets ran clean.
set -eu

# fuzz.sh --one SCRATCH ARTIFACTS FUZZER FLAGS...: one target; its status in SCRATCH/NAME.status.
if [ "${1:-}" = --one ]; then
  scratch=$2
  artifacts=$3
  fuzzer=$4
  shift 4
  name=$(basename "$fuzzer" _fuzz)
  top=$(cd "$(dirname "$0")/.." && pwd)
  mkdir -p "$scratch/$name"
  status=0
  "$fuzzer" "$@" -artifact_prefix="$artifacts/$name-" "$scratch/$name" \
    "$top/tests/fuzz/corpus/$name" > "$scratch/$name.log" 2>&1 || status=$?
  echo $status > "$scratch/$name.status"
  if [ $status = 0 ]; then
    printf 'fuzz %-10s %s\n' "$name" "$(grep -E '^#[0-9]+.*DONE' "$scratch/$name.log" | tail -n 1)"
  else
    printf 'fuzz %-10s FAILED: see its log below\n' "$name"
  fi
  exit 0
fi

build=${1:?usage: fuzz.sh BUILD_DIR LIBFUZZER_FLAGS...}
shift
artifacts=$(mkdir -p "$build/fuzz-artifacts" && cd "$build/fuzz-artifacts" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
slots=${JOBS:-$(nproc 2>/dev/null || echo 2)}

fuzzers=""
for fuzzer in "$build"/bin/*_fuzz; do
  [ -x "$fuzzer" ] && fuzzers="$fuzzers $fuzzer"
done
[ -n "$fuzzers" ] || { echo "fuzz: no fuzz targets in $build/bin"; exit 1; }

printf '%s\n' $fuzzers | xargs -P "$slots" -I '{}' sh "$0" --one "$scratch" "$artifacts" '{}' "$@"

targets=0
failed=0
for fuzzer in $fuzzers; do
  name=$(basename "$fuzzer" _fuzz)
  targets=$((targets + 1))
  [ "$(cat "$scratch/$name.status" 2>/dev/null)" = 0 ] && continue
  failed=$((failed + 1))
  echo "fuzz $name failed; the input is kept in $artifacts/; the end of its log:"
  tail -n 40 "$scratch/$name.log"
done
if [ $failed = 0 ]; then
  echo "fuzz: $targets targets clean"
else
  echo "fuzz: $failed of $targets targets failed"
  exit 1
fi
