#!/bin/sh
# Installs the build into a temporary prefix and checks what a user gets: every program in bin/
# with a manual page each, the examples with the scripts executable and the data files not, the
# pipeline of the manual pages and the demo run from the installed files; then builds the Debian
# package, unpacks it with dpkg -x and checks the same there, and that it depends on exactly the
# packages that hold the libraries its programs link.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR       (exit 77: skipped, with the reason)
set -eu
build=$1
source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# check_installed PREFIX WHAT: the checks for one installed tree; WHAT names it in failures.
check_installed() {
  prefix=$1
  what=$2
  bin=$prefix/bin
  examples=$prefix/share/doc/algotunes/examples
  for page in "$source"/docs/man/*.1; do
    program=$(basename "$page" .1)
    [ -f "$prefix/share/man/man1/$program.1" ] || fail "$what: $program.1 not installed"
    [ "$(stat -c %a "$bin/$program" 2>/dev/null)" = 755 ] || fail "$what: $program not installed 0755"
  done
  for program in "$bin"/*; do
    [ -f "$prefix/share/man/man1/$(basename "$program").1" ] ||
      fail "$what: no manual page for $(basename "$program")"
  done

  for file in "$source"/examples/*; do
    name=$(basename "$file")
    case $name in *.sh) mode=755 ;; *) mode=644 ;; esac
    [ "$(stat -c %a "$examples/$name" 2>/dev/null)" = $mode ] ||
      fail "$what: example $name not installed with mode $mode"
  done

  "$bin/symtune" "$examples/study.str" 1 G 120 1/8 | grep -q '^C2D1E2G1A2$' ||
    fail "$what: symtune does not play the installed example"
  "$bin/gridtune" 0 D 160 "$examples/tune.lat" | grep -q '^C1D2E2A1z2$' ||
    fail "$what: gridtune does not play tune.lat"

  # The docs pages the README points to, beside it.
  for page in "$source"/docs/*.md; do
    [ -f "$prefix/share/doc/algotunes/docs/$(basename "$page")" ] ||
      fail "$what: docs/$(basename "$page") not installed"
  done

  # The pipeline the manual pages show, with the installed programs on PATH.
  scratch=$root/run-$what
  mkdir -p "$scratch"
  (cd "$scratch" && PATH="$bin:/usr/bin:/bin" &&
    quadpath 4 4 0 0 3 3 8 | randpick 336 5 |
    gridtune --walks --rest=z2 0 C 120 "$examples/grid.lat" > walks.abc) ||
    fail "$what: the installed pipeline failed"
  [ "$(grep -c 'z2$' "$scratch/walks.abc")" = 5 ] ||
    fail "$what: the installed pipeline did not play five walks: $(cat "$scratch/walks.abc")"

  # The demo, from where it was installed, against the installed programs.
  "$examples/demo.sh" "$bin" "$scratch/demo" > "$scratch/demo.log" 2>&1 ||
    fail "$what: the installed demo failed: $(cat "$scratch/demo.log")"
  # The page, with the abcjs installed beside the programs, when the build had abcjs to install.
  if [ -f "$build/share/algotunes/abcjs/abcjs-basic-min.js" ]; then
    [ -f "$prefix/share/algotunes/abcjs/abcjs-basic-min.js" ] || fail "$what: abcjs not installed"
    grep -q '<section class="tune"' "$scratch/demo/index.html" 2>/dev/null ||
      fail "$what: the installed demo wrote no page: $(cat "$scratch/demo.log")"
    [ -f "$scratch/demo/page/abcjs-basic-min.js" ] || fail "$what: the installed demo's page has no abcjs"
  fi
  for tune in walks study plain tune words ring duet; do
    [ -s "$scratch/demo/$tune.abc" ] || fail "$what: the installed demo wrote no $tune.abc"
    if command -v abc2midi >/dev/null 2>&1; then
      [ -s "$scratch/demo/$tune.mid" ] || fail "$what: the installed demo wrote no $tune.mid"
    fi
    if command -v abcm2ps >/dev/null 2>&1; then
      ls "$scratch/demo/$tune"*.svg > /dev/null 2>&1 || fail "$what: the installed demo wrote no $tune.svg"
    fi
  done
}

# linked_packages PROGRAM...: the Debian packages that hold the shared libraries the programs
# name (readelf -d), one a line, sorted; each library found where ldd finds it.
linked_packages() {
  found=$(ldd "$@" | awk '$2 == "=>" { print $1, $3 }')
  for program in "$@"; do
    readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
  done | sort -u | while read -r library; do
    path=$(printf '%s\n' "$found" | awk -v name="$library" '$1 == name { print $2; exit }')
    real=$(readlink -f "$path")
    # A merged /usr: dpkg knows each file under the folder its package ships it in.
    owner=""
    for candidate in "$path" "$real" "${path#/usr}" "${real#/usr}" "/usr$path" "/usr$real"; do
      owner=$(dpkg -S "$candidate" 2>/dev/null | sed -n '1s/^\([^:]*\).*/\1/p')
      [ -n "$owner" ] && break
    done
    echo "${owner:-(no package holds $library)}"
  done | sort -u
}

cmake --install "$build" --prefix "$root/usr" > "$root/install.log"
check_installed "$root/usr" install
echo "installed $(ls "$root/usr/bin" | wc -l) programs, $(ls "$root/usr/share/man/man1" | wc -l) manual pages; the pipeline and the demo ran"

skipped=""
if command -v dpkg >/dev/null 2>&1 && command -v cpack >/dev/null 2>&1; then
  (cd "$build" && cpack -G DEB -B "$root/package" > "$root/cpack.log") || fail "cpack -G DEB failed"
  package=$(ls "$root"/package/*.deb)
  dpkg -x "$package" "$root/unpacked"
  check_installed "$root/unpacked/usr" package
  echo "package $(basename "$package"): unpacked; the pipeline and the demo ran"
  if grep -q '^SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "package dependencies: not compared in a sanitized build, whose programs link the sanitizers"
  elif command -v readelf >/dev/null 2>&1; then
    declared=$(dpkg-deb -f "$package" Depends | tr -d ' ' | tr ',' '\n' | sort -u)
    linked=$(linked_packages "$root/unpacked/usr/bin"/*)
    [ "$declared" = "$linked" ] || fail "the package depends on $(echo $declared), its programs link \
the libraries of $(echo $linked)"
    echo "package dependencies: $(echo $declared), the packages of the libraries its programs link"
  else
    skipped="$skipped the package's dependencies (readelf is not installed: apt-get install binutils)"
  fi
else
  skipped="$skipped package check (dpkg or cpack is not installed)"
fi

[ -f "$build/share/algotunes/abcjs/abcjs-basic-min.js" ] ||
  skipped="$skipped the installed page (the build had no abcjs: make test installs it)"
for tool in abc2midi:abcmidi abcm2ps:abcm2ps; do
  if ! command -v "${tool%:*}" >/dev/null 2>&1; then
    skipped="$skipped the demo's ${tool%:*} files (${tool%:*} is not installed: apt-get install ${tool#*:})"
  fi
done
if [ -n "$skipped" ]; then
  echo "SKIPPED:$skipped"
  exit 77
fi
