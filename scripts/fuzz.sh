#!/bin/sh
# Runs every libFuzzer target of a fuzz build over its seed corpus.
# Usage: scripts/fuzz.sh BUILD_DIR -runs=200000      (the smoke run of make test)
#        scripts/fuzz.sh BUILD_DIR -max_total_time=600  (a longer run: make fuzz)
# New inputs go to a scratch folder, never into the repository; a crash is kept in
# BUILD_DIR/fuzz-artifacts/ and fails the run.
set -eu
build=${1:?usage: fuzz.sh BUILD_DIR LIBFUZZER_FLAGS...}
shift
top=$(cd "$(dirname "$0")/.." && pwd)
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
for fuzzer in "$build"/bin/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer" _fuzz)
  mkdir -p "$scratch/$name"
  printf 'fuzz %-10s ' "$name"
  if "$fuzzer" "$@" -artifact_prefix="$artifacts/$name-" "$scratch/$name" \
       "$top/tests/fuzz/corpus/$name" > "$scratch/$name.log" 2>&1; then
    grep -E '^#[0-9]+.*DONE' "$scratch/$name.log" | tail -n 1 || echo "done"
  else
    echo "FAILED: see below; the input is kept in $artifacts/"
    tail -n 40 "$scratch/$name.log"
    status=1
  fi
done
exit $status
