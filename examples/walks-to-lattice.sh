#!/bin/sh
# Writes a lattice file for gridtune: a 4-by-4 grid of note names, then one walk line for each
# walk read from standard input. Every walk starts at (0,0), takes the given rhythm, is played
# once and ends with a quarter rest.
# Usage: quadpath 4 4 0 0 3 3 8 | randpick 336 5 | walks-to-lattice.sh [rhythm] > walks.lat
set -eu
rhythm=${1:-2}

cat <<'GRID'
4 4
C D E F
G A B c
d e f g
a b c' d'
GRID

while IFS= read -r walk; do
  [ -n "$walk" ] && printf '0 0 %s %s 1 z2\n' "$walk" "$rhythm"
done
