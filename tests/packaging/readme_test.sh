#!/bin/sh
# Types the README's by-hand commands as a user would after `make demo`, in a folder laid out
# like the top folder (build/ and examples/), and checks the files they write.
# Usage: readme_test.sh BUILD_DIR SOURCE_DIR       (exit 77: skipped, with the reason)
set -eu
build=$1
source=$(cd "$2" && pwd)
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

commands=$(awk '
  /By hand, after `make demo`/ { found = 1; next }
  found && /^    / { print substr($0, 5); taken = 1; next }
  taken { exit }
' "$source/README.md")
[ -n "$commands" ] || fail "the README has no by-hand commands after \"By hand, after \`make demo\`\""

skipped=""
if ! command -v abc2midi >/dev/null 2>&1 || ! command -v abcm2ps >/dev/null 2>&1; then
  commands=$(printf '%s\n' "$commands" | grep -v -e abc2midi -e abcm2ps)
  skipped=" the MIDI file and the sheet music (apt-get install abcmidi abcm2ps)"
fi

ln -s "$(cd "$build" && pwd)" "$top/build"
ln -s "$source/examples" "$top/examples"
printf '%s\n' "$commands"
(cd "$top" && sh -eu -c "$commands") || fail "the README's commands failed"

# Five walks, each of nine notes in the demo's rhythm 2112 and the closing rest z.
[ "$(grep -c -E '^([A-Ga-g]'"'"'?[12]){9}z$' "$top/walks.abc")" = 5 ] ||
  fail "walks.abc does not play five walks in the rhythm 2112: $(cat "$top/walks.abc")"
if [ -z "$skipped" ]; then
  [ -s "$top/walks.mid" ] || fail "no walks.mid"
  grep -q '<svg' "$top/walks.svg" 2>/dev/null || fail "no sheet music in walks.svg"
fi

# What the lines wrote in the top folder, where git must not offer it to commit.
if git -C "$source" rev-parse --git-dir > /dev/null 2>&1; then
  for file in "$top"/*; do
    name=$(basename "$file")
    case $name in build | examples) continue ;; esac
    git -C "$source" check-ignore -q --no-index "$name" ||
      fail "the README's by-hand lines write $name, which .gitignore does not cover"
  done
fi

# The seeded sample of walks too many to print, as the tour shows it.
sample=$(awk '/^    quadpath --sample=/ { print substr($0, 5); exit }' "$source/README.md")
[ -n "$sample" ] || fail "the README shows no seeded sample of walks"
printf '%s\n' "$sample"
(cd "$top" && PATH="$top/build/bin:$PATH" sh -eu -c "$sample" > sample.abc) ||
  fail "the README's sample pipeline failed"
[ "$(grep -c 'z$' "$top/sample.abc")" = 5 ] || fail "the sample pipeline does not play five walks"
(cd "$top" && PATH="$top/build/bin:$PATH" sh -eu -c "$sample" | cmp -s - sample.abc) ||
  fail "the same seed gave another sample"

if [ -n "$skipped" ]; then
  echo "SKIPPED:$skipped"
  exit 77
fi
