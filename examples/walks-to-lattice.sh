#!/bin/sh
# Writes a lattice file for gridtune: a 4-by-4 grid of note names, then one walk line for each
# walk read from standard input. Every walk starts at (0,0), takes the given rhythm, is played
# once and ends with a quarter rest. gridtune plays walks of up to 64 steps: a longer walk is
# refused with a message and status 1, and when it comes first, nothing is written.
# Usage: quadpath 4 4 0 0 3 3 8 | randpick 336 5 | walks-to-lattice.sh [rhythm] > walks.lat
set -eu
rhythm=${1:-2}

grid_written=no
write_grid() {
  [ "$grid_written" = yes ] && return
  grid_written=yes
  cat <<'GRID'
4 4
C D E F
G A B c
d e f g
a b c' d'
GRID
}

while IFS= read -r walk; do
  [ -n "$walk" ] || continue
  if [ "${#walk}" -gt 64 ]; then
    echo "walks-to-lattice.sh: a walk of ${#walk} steps is longer than the 64 that gridtune plays" >&2
    exit 1
  fi
  write_grid
  printf '0 0 %s %s 1 z2\n' "$walk" "$rhythm"
done
write_grid
