#!/bin/sh
# The toolkit's main job, end to end: symbol sequences from the generators become ABC tunes,
# and, when the ABC tools are installed, MIDI files and sheet music; then a page of them all.
# Usage: examples/demo.sh <folder of the built programs> <output folder>
set -eu

bin=${1:?usage: demo.sh BIN_DIR OUT_DIR}
out=${2:?usage: demo.sh BIN_DIR OUT_DIR}
examples=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
bin=$(cd "$bin" && pwd)
out=$(cd "$out" && pwd)

# Renders one tune: MIDI with abc2midi and sheet music with abcm2ps, when they are there; one SVG
# file a page (-v), since abcm2ps cannot hold a long tune as one picture (-g).
render() {
  tune=$1
  echo "  tune:          $tune"
  if command -v abc2midi >/dev/null 2>&1; then
    abc2midi "$tune" -o "${tune%.abc}.mid" >/dev/null
    echo "  MIDI file:     ${tune%.abc}.mid"
  fi
  if command -v abcm2ps >/dev/null 2>&1; then
    abcm2ps -q -v "$tune" -O "${tune%.abc}.svg" >/dev/null 2>&1
    echo "  sheet music:   $(ls "${tune%.abc}"*.svg | head -n 1)"
  fi
}

echo "Walks on a lattice: quadpath | randpick | gridtune --walks"
"$bin/quadpath" 4 4 0 0 3 3 8 > "$out/walks.txt"
echo "  walks:         $out/walks.txt ($(wc -l < "$out/walks.txt") walks)"
"$bin/randpick" 336 5 < "$out/walks.txt" > "$out/picked.txt"
echo "  picked:        $out/picked.txt"
"$bin/gridtune" --walks --rhythm=2112 --rest=z2 0 C 120 "$examples/grid.lat" \
  < "$out/picked.txt" > "$out/walks.abc"
render "$out/walks.abc"

echo "The example files: symtune and gridtune"
"$bin/symtune" "$examples/study.str" 1 G 120 1/8 > "$out/study.abc"
render "$out/study.abc"
"$bin/symtune" "$examples/plain.str" 1 G 120 1/8 > "$out/plain.abc"
render "$out/plain.abc"
"$bin/gridtune" 0 D 160 "$examples/tune.lat" > "$out/tune.abc"
render "$out/tune.abc"

echo "Words of an automaton as string lines: fsmwords | symtune"
{
  printf 'Automaton words\nfsmwords\nexample.aut2, length 4\n'
  printf '7\nC D E F G A B\n'
  "$bin/fsmwords" "$examples/example.aut2" 4 0 0 2 | sed 's/$/ 2 1/'
} > "$out/words.str"
echo "  string file:   $out/words.str"
# With bar lines: the words' lengths are counted into measures, tied across bar lines.
"$bin/symtune" --bars "$out/words.str" 74 D 100 1/8 > "$out/words.abc"
render "$out/words.abc"

echo "A de Bruijn sequence as a pitch word: ringseq | symtune"
{
  printf 'Every three-note figure once\nringseq\n4 symbols, order 3\n'
  printf '4\nC E G c\n%s 1 1\n' "$("$bin/ringseq" 4 3 0)"
} > "$out/ring.str"
echo "  string file:   $out/ring.str"
# One long pitch word: barred, four measures a line, so that every ABC tool wraps it.
"$bin/symtune" --bars --bars-per-line=4 "$out/ring.str" 12 C 160 1/8 > "$out/ring.abc"
render "$out/ring.abc"

echo "A duet, the walks over a looped bass: gridtune --walks --bars, ringseq | symtune, voicetune"
# The parts go in a folder of their own, so that only the duet joins the page.
mkdir -p "$out/parts"
{
  printf 'A ring of fourths\nringseq\n4 symbols, order 2\n'
  printf '4\nC, F, G, A,\n%s 1 1\n' "$("$bin/ringseq" 4 2 0)"
} > "$out/parts/bass.str"
# Every pair of the four notes once, a quarter note each: four measures in a bass clef.
"$bin/symtune" --bars --bars-per-line=4 "$out/parts/bass.str" 32 "C clef=bass" 120 1/4 \
  > "$out/parts/bass.abc"
echo "  bass:          $out/parts/bass.abc"
"$bin/gridtune" --walks --bars --bars-per-line=4 --rhythm=2112 --rest=z2 --title=Walks \
  0 C 120 "$examples/grid.lat" < "$out/picked.txt" > "$out/parts/melody.abc"
echo "  melody:        $out/parts/melody.abc"
# The bass plays again and again under the ten measures of the walks.
"$bin/voicetune" --loop --title="Walks over a ring" "$out/parts/melody.abc" "$out/parts/bass.abc" \
  > "$out/duet.abc"
render "$out/duet.abc"

echo "Every tune on one page, drawn and played: tunepage"
if "$bin/tunepage" --title="The algotunes demo" "$out" "$out"/*.abc > /dev/null; then
  echo "  page:          $out/index.html (open it in a browser)"
else
  echo "  (the page is not complete: see the lines above)"
fi

missing=""
command -v abc2midi >/dev/null 2>&1 || missing="$missing abc2midi (package abcmidi)"
command -v abcm2ps >/dev/null 2>&1 || missing="$missing abcm2ps (package abcm2ps)"
if [ -n "$missing" ]; then
  echo "(not installed:$missing; apt-get install abcmidi abcm2ps to hear and see the tunes)"
fi
