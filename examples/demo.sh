#!/bin/sh
# The toolkit's main job on the example files: each becomes an ABC tune, and, when the ABC
# tools are installed, a MIDI file and sheet music.
# Usage: examples/demo.sh <folder of the built programs> <output folder>
set -eu

bin=${1:?usage: demo.sh BIN_DIR OUT_DIR}
out=${2:?usage: demo.sh BIN_DIR OUT_DIR}
examples=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"

# Renders one tune: MIDI with abc2midi and sheet music with abcm2ps, when they are there.
render() {
  tune=$1
  echo "tune:          $tune"
  if command -v abc2midi >/dev/null 2>&1; then
    abc2midi "$tune" -o "${tune%.abc}.mid" >/dev/null
    echo "MIDI file:     ${tune%.abc}.mid"
  fi
  if command -v abcm2ps >/dev/null 2>&1; then
    abcm2ps -q -g "$tune" -O "${tune%.abc}.svg" >/dev/null 2>&1
    echo "sheet music:   $(ls "${tune%.abc}"*.svg | head -n 1)"
  fi
}

"$bin/symtune" "$examples/study.str" 1 G 120 1/8 > "$out/study.abc"
render "$out/study.abc"
"$bin/symtune" "$examples/plain.str" 1 G 120 1/8 > "$out/plain.abc"
render "$out/plain.abc"
"$bin/gridtune" 0 D 160 "$examples/tune.lat" > "$out/tune.abc"
render "$out/tune.abc"

if ! command -v abc2midi >/dev/null 2>&1; then
  echo "(abc2midi is not installed: apt-get install abcmidi abcm2ps to hear and see the tunes)"
fi
