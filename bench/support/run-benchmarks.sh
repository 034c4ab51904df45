#!/bin/sh
# Runs every benchmark of a build, one after another: each one's short form (its headline rows),
# or with --full every row. Says which benchmark runs and how far along the run is, and how long
# each one took.
# Usage: bench/support/run-benchmarks.sh BUILD_DIR [--full]
set -u
build=$(cd "${1:?usage: run-benchmarks.sh BUILD_DIR [--full]}" && pwd)
full=${2:-}
list=$build/bench/benchmarks.list
if [ ! -f "$list" ]; then
  echo "run-benchmarks: $build has no benchmarks: configure it with -DBUILD_BENCHMARKS=ON"
  exit 1
fi
count=$(grep -c '^run_benchmark ' "$list")
index=0
start=$(date +%s)
failed=""

# run_benchmark NAME SHORT_ARGUMENTS COMMAND...: one benchmark, from the build folder.
run_benchmark() {
  name=$1
  short=$2
  shift 2
  index=$((index + 1))
  [ "$full" = --full ] && short=""
  echo
  echo "== benchmark $index of $count: $name${short:+ (short form: $short)}," \
    "$(($(date +%s) - start)) s into the run"
  begin=$(date +%s)
  # shellcheck disable=SC2086  # the short arguments are words
  (cd "$build" && "$@" $short) || failed="$failed $name"
  echo "== $name: $(($(date +%s) - begin)) s"
}

. "$list"
echo
echo "benchmarks: $count run in $(($(date +%s) - start)) s${failed:+; failed:$failed}"
[ -z "$failed" ]
