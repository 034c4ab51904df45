#!/bin/sh
# Installs the build into a temporary prefix and checks what a user gets: every program in bin/,
# a manual page for each that man renders without a warning, the examples; then builds the
# Debian package, unpacks it with dpkg -x and runs a program from there.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR       (exit 77: skipped, with the reason)
set -eu
build=$1
source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$root/usr" > "$root/install.log"
[ -x "$root/usr/bin/symtune" ] || fail "symtune not installed"
[ -f "$root/usr/share/doc/algotunes/examples/study.str" ] || fail "examples not installed"
"$root/usr/bin/symtune" "$root/usr/share/doc/algotunes/examples/study.str" 1 G 120 1/8 \
  | grep -q '^C2D1E2G1A2$' || fail "installed symtune does not play the installed example"

for program in "$root"/usr/bin/*; do
  page="$root/usr/share/man/man1/$(basename "$program").1"
  [ -f "$page" ] || fail "no manual page for $(basename "$program")"
done
for page in "$source"/docs/man/*.1; do
  [ -f "$root/usr/share/man/man1/$(basename "$page")" ] || fail "$(basename "$page") not installed"
done

skipped=""
if ! command -v man >/dev/null 2>&1; then
  skipped="$skipped manual page rendering (man is not installed; make test as root installs man-db)"
else
  for page in "$root"/usr/share/man/man1/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l $(basename "$page"): $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q 'EXIT STATUS' ||
      fail "$(basename "$page") renders without its EXIT STATUS section"
  done
fi

if command -v dpkg >/dev/null 2>&1 && command -v cpack >/dev/null 2>&1; then
  (cd "$build" && cpack -G DEB -B "$root/package" > "$root/cpack.log") || fail "cpack -G DEB failed"
  package=$(ls "$root"/package/*.deb)
  dpkg -x "$package" "$root/unpacked"
  out=$("$root/unpacked/usr/bin/gridtune" 0 D 160 "$root/unpacked/usr/share/doc/algotunes/examples/tune.lat")
  echo "$out" | grep -q '^C1D2E2A1z2$' || fail "gridtune from the package does not play tune.lat"
  [ -f "$root/unpacked/usr/share/man/man1/gridtune.1" ] || fail "the package lacks the manual pages"
  echo "package $(basename "$package"): unpacked and run"
else
  skipped="$skipped package check (dpkg or cpack is not installed)"
fi


echo "installed $(ls "$root/usr/bin" | wc -l) programs, $(ls "$root/usr/share/man/man1" | wc -l) manual pages"
if [ -n "$skipped" ]; then
  echo "SKIPPED:$skipped"
  exit 77
fi
