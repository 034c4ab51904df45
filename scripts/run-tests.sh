#!/bin/sh
# Runs the tests of one build with ctest, then says why each skipped test was skipped: ctest
# shows a test's output only when it fails, and a skip's reason is in that output (the lines
# after "Skipped" for GoogleTest, a line "SKIPPED: ..." for the script tests). Ends with one
# line of counts.
# Usage: scripts/run-tests.sh BUILD_DIR [ctest arguments...]
set -u
build=${1:?usage: run-tests.sh BUILD_DIR [CTEST_ARGS...]}
shift
if grep -q '^BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "run-tests: $build was configured without its tests: cmake -B $build -DBUILD_TESTING=ON"
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

{ ctest --test-dir "$build" --output-on-failure "$@" 2>&1; echo $? > "$scratch/status"; } |
  tee "$scratch/summary"
status=$(cat "$scratch/status")

sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$scratch/summary" > "$scratch/skipped"
if [ -s "$scratch/skipped" ]; then
  echo "Skipped in $build, and why:"
  awk '
    NR == FNR { skipped[$0] = 1; next }
    /^[0-9]+\/[0-9]+ Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); next }
    $0 == "Output:" { output = 1; reason = ""; taking = 0; next }
    !output { next }
    $0 == "<end of output>" {
      output = 0
      if (name in skipped) printf "  %s: %s\n", name, reason == "" ? "(no reason given)" : reason
      next
    }
    /^\[  SKIPPED \]/ { taking = 0; next }
    taking && NF { reason = reason == "" ? $0 : reason "; " $0; next }
    /: Skipped$/ { taking = 1; next }
    /^SKIPPED: / { sub(/^SKIPPED: */, ""); reason = reason == "" ? $0 : reason "; " $0 }
  ' "$scratch/skipped" "$build/Testing/Temporary/LastTest.log"
fi

# "99% tests passed, 1 tests failed out of 118": ctest counts a skipped test as passed.
counts=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' \
  "$scratch/summary")
if [ -n "$counts" ]; then
  set -- $counts
  skips=$(wc -l < "$scratch/skipped")
  echo "tests: $(($2 - $1 - skips)) passed, $1 failed, $skips skipped"
fi
exit "$status"
