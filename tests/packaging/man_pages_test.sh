#!/bin/sh
# Checks every manual page with both formatters a user may have: mandoc -Tlint finds nothing at
# the level of warnings (its style notes on source lines longer than 80 bytes are not about what a
# reader sees), and man renders it without a warning and with its EXIT STATUS section.
# Usage: man_pages_test.sh SOURCE_DIR       (exit 77: skipped, with the reason)
set -eu
source=$1
fail() { echo "FAIL: $*"; exit 1; }

pages=$(ls "$source"/docs/man/*.1)
skipped=""

if command -v mandoc >/dev/null 2>&1; then
  for page in $pages; do
    complaints=$(mandoc -Tlint -W warning "$page" 2>&1) || true
    [ -z "$complaints" ] || fail "mandoc -Tlint $(basename "$page"): $complaints"
  done
  echo "mandoc -Tlint: $(echo "$pages" | wc -l) pages clean"
else
  skipped="$skipped mandoc -Tlint (mandoc is not installed: apt-get install mandoc)"
fi

if command -v man >/dev/null 2>&1 && command -v nroff >/dev/null 2>&1; then
  for page in $pages; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings -l $(basename "$page"): $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q 'EXIT STATUS' ||
      fail "$(basename "$page") renders without its EXIT STATUS section"
  done
  echo "man --warnings: $(echo "$pages" | wc -l) pages clean"
else
  skipped="$skipped man --warnings (man or nroff is not installed: apt-get install man-db groff-base)"
fi

if [ -n "$skipped" ]; then
  echo "SKIPPED:$skipped"
  exit 77
fi
