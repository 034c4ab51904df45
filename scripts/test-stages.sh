#!/bin/sh
# The stages of `make test` after its two main builds: the whole suite in the plain build and in
# the sanitized build, the suites labelled threads in a ThreadSanitizer build, and the fuzz smoke
# run. Every stage runs even when one before it failed. Ends with one line that sums up every
# stage, and fails when one of them did.
# Usage: scripts/test-stages.sh PLAIN_BUILD SANITIZE_BUILD TSAN_BUILD FUZZ_BUILD
#   MAKE (default make) builds the ThreadSanitizer and the fuzz builds (make tsan-build and
#   fuzz-build, with CMAKE_FLAGS); JOBS is the number of tests run at once; FUZZ_RUNS the inputs
#   each fuzz target runs.
set -u
plain=${1:?usage: test-stages.sh PLAIN_BUILD SANITIZE_BUILD TSAN_BUILD FUZZ_BUILD}
sanitized=${2:?}
tsan=${3:?}
fuzz=${4:?}
make=${MAKE:-make}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
here=$(dirname "$0")

summary=""
failed=""
# said PART: adds PART to the summary line.
said() { summary="${summary:+$summary, }$1"; }

# tests STAGE BUILD [ENV=VALUE...]: run-tests.sh on BUILD (with ctest_args), summed up from its
# line of counts; a GoogleTest placeholder that was skipped says why the unit tests are missing.
tests() {
  stage=$1
  build=$2
  shift 2
  log=$scratch/$stage.log
  { env "$@" "$here/run-tests.sh" "$build" -j "$jobs" $ctest_args 2>&1; echo $? > "$log.status"; } |
    tee "$log"
  counts=$(sed -n 's/^tests: \([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) skipped$/\1 \2 \3/p' \
    "$log" | tail -n 1)
  [ -n "$counts" ] || counts="0 0 0"
  set -- $counts
  part="$stage $1 passed"
  [ "$2" = 0 ] || part="$part $2 failed"
  [ "$3" = 0 ] || part="$part $3 skipped"
  why=$(sed -n 's/^  googletest\.suites: //p' "$log" | head -n 1)
  [ -z "$why" ] || part="$part (the unit tests were not built: $why)"
  if [ "$(cat "$log.status")" != 0 ]; then
    part="$part: FAILED"
    failed="$failed $stage"
  fi
  said "$part"
}

ctest_args=""
tests plain "$plain"
tests sanitized "$sanitized" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1

# ThreadSanitizer: only where the compiler builds and runs a program with it.
probe=$scratch/tsan_probe
if ! printf '#include <thread>\nint main() { std::thread t([] {}); t.join(); }\n' |
    ${CXX:-c++} -std=c++20 -fsanitize=thread -x c++ - -o "$probe" -pthread 2>"$scratch/probe.log"; then
  said "threads skipped: the compiler cannot build with ThreadSanitizer ($(head -n 1 "$scratch/probe.log"))"
elif ! "$probe" > "$scratch/probe.log" 2>&1; then
  said "threads skipped: ThreadSanitizer cannot run here ($(head -n 1 "$scratch/probe.log"))"
elif ! $make --no-print-directory tsan-build; then
  said "threads FAILED (the ThreadSanitizer build failed)"
  failed="$failed threads"
else
  ctest_args="-L threads"
  tests threads "$tsan" TSAN_OPTIONS=halt_on_error=1
  ctest_args=""
fi

if ! command -v clang++ >/dev/null 2>&1; then
  said "fuzz skipped: clang++ is not installed (apt-get install clang libclang-rt-dev)"
elif ! $make --no-print-directory fuzz-build; then
  said "fuzz FAILED (the fuzz build failed)"
  failed="$failed fuzz"
else
  # The status is fuzz.sh's, not tee's.
  { "$here/fuzz.sh" "$fuzz" -runs="${FUZZ_RUNS:-200000}"; echo $? > "$scratch/fuzz.status"; } |
    tee "$scratch/fuzz.log"
  if [ "$(cat "$scratch/fuzz.status")" = 0 ]; then
    said "fuzz $(sed -n 's/^fuzz: \([0-9]*\) targets clean$/\1/p' "$scratch/fuzz.log") targets clean"
  else
    said "fuzz FAILED ($(sed -n 's/^fuzz: //p' "$scratch/fuzz.log"))"
    failed="$failed fuzz"
  fi
fi

echo "make test: $summary"
[ -z "$failed" ]
