#!/bin/sh
# Installs what `make demo` or `make test` needs when it is missing, from Debian's packages:
#   demo: GMP with gmpxx (the build needs it), abc2midi and abcm2ps (MIDI files, sheet music),
#         fluidsynth, its General MIDI sound font and opusenc (the page's sound), node and npm;
#         then, with npm, the pinned abcjs that the page draws the tunes with;
#   test: the same, and GoogleTest, clang with its fuzzer runtime (the fuzz run), man, groff and
#         mandoc (the manual pages), GNU parallel (slices run at once), chromium (the page's
#         browser test); then, with npm, the pinned node packages that the tests run (abcjs,
#         abc2svg, playwright-core) into one folder that every build loads them from.
# As root it installs only what is missing, and changes nothing else on the machine: where the
# newest version of a package would upgrade or remove an installed one, it takes the version of
# one release that needs no such change (the release the machine came from), or else leaves the
# package out and says why.
# Without root it says what is missing and which packages give it, and the build goes on with
# what is there; the tests that need a missing tool report themselves as skipped, with the reason.
# Usage: scripts/install-deps.sh demo|test NODE_DIR     (node packages go to NODE_DIR/node_modules/)
set -u

usage="usage: install-deps.sh demo|test NODE_DIR"
what=${1:?$usage}
: "${2:?$usage}"
case $what in
  demo | test) ;;
  *) echo "$usage" >&2; exit 2 ;;
esac

# The node packages, each at its pinned version: the page's abcjs, and what the tests run
# (playwright-core 1.61 is the last that runs on Debian 12's Node.js 18).
node_packages="abcjs@6.7.2"
[ "$what" = test ] && node_packages="$node_packages abc2svg@1.22.1 playwright-core@1.61.1"

has() { command -v "$1" >/dev/null 2>&1; }
compiles() { printf '#include <%s>\nint main() {}\n' "$1" | ${CXX:-c++} -x c++ -fsyntax-only - 2>/dev/null; }
fuzzer_links() {
  printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' |
    clang++ -fsanitize=fuzzer -x c++ - -o /dev/null 2>/dev/null
}

# needs CHECK PACKAGE PURPOSE: PACKAGE is missing when the command CHECK fails.
missing=""
notes=""
needs() {
  if ! eval "$1"; then
    missing="$missing $2"
    notes="$notes
  $2: $3"
  fi
}

needs "compiles gmpxx.h" libgmp-dev "GMP and gmpxx, which the build needs"
needs "has abc2midi" abcmidi "abc2midi, for the MIDI files"
needs "has abcm2ps" abcm2ps "abcm2ps, for the sheet music"
needs "has fluidsynth" fluidsynth "fluidsynth, for the page's sound"
needs "[ -r /usr/share/sounds/sf2/FluidR3_GM.sf2 ]" fluid-soundfont-gm \
  "the General MIDI sound font, for the page's sound"
needs "has opusenc" opus-tools "opusenc, for the page's sound"
needs "has node" nodejs "node, to install abcjs"
needs "has npm" npm "npm, to install abcjs"
if [ "$what" = test ]; then
  needs "compiles gtest/gtest.h" libgtest-dev "GoogleTest, for the test suites"
  needs "has clang++" clang "clang, for the fuzz run"
  needs fuzzer_links libclang-rt-dev "libFuzzer, for the fuzz run"
  needs "has man" man-db "man, for the manual page checks"
  needs "has nroff" groff-base "groff, for the manual page checks"
  needs "has mandoc" mandoc "mandoc, for the manual page checks"
  needs "has parallel" parallel "GNU parallel, for the test of slices run in parallel"
  needs "has chromium" chromium "chromium, for the browser test of the page"
fi

# apt_install [-t RELEASE] PACKAGE...: installs them when that upgrades or removes no installed
# package; otherwise says why not in $changed, and fails.
apt_install() {
  plan=$(apt-get install -s -y --no-upgrade --no-install-recommends "$@" 2>&1) ||
    { changed="apt has no such package"; return 1; }
  changed=$(printf '%s\n' "$plan" | sed -n 's/^\(Inst\|Remv\) \([^ ]*\) \[.*/\2/p' | tr '\n' ' ')
  [ -z "$changed" ] || { changed="it would also upgrade or remove $changed"; return 1; }
  apt-get install -y -q --no-upgrade --no-install-recommends "$@" >> "$log" 2>&1 ||
    { tail -n 20 "$log"; changed="apt-get install failed"; return 1; }
}

# One package at a time: its newest version, or else one from a single release (say the one the
# machine was installed from, when a newer version would need newer libraries than it has).
install_one_by_one() {
  releases=$(apt-cache policy | sed -n 's/.*,n=\([^,]*\),.*/\1/p' | sort -u)
  for package in $missing; do
    apt_install "$package" && continue
    why=$changed
    for release in $releases; do
      apt_install -t "$release" "$package" && continue 2
    done
    echo "install-deps: not installing $package: $why"
  done
}

install_missing() {
  if [ "$(id -u)" -ne 0 ] || ! has apt-get; then
    echo "install-deps: missing, and not installed (that needs root and apt-get):$notes"
    echo "install-deps: to install them, as root: apt-get install$missing"
    return
  fi
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp)
  echo "install-deps: installing what is missing:$notes"
  apt-get update -q > "$log" 2>&1 ||
    echo "install-deps: apt-get update failed; going on with the package lists there are"
  apt_install $missing || install_one_by_one
  rm -f "$log"
}

# install_node_packages FOLDER: every package of node_packages at its version in
# FOLDER/node_modules/, where the build and the tests look (TOOLKIT_ABCJS_DIR): one npm install of the whole
# list when one of them is not there yet (npm keeps only what it is given with --no-save).
# Without the registry it gives up after the first failed request.
install_node_packages() {
  mkdir -p "$1"
  folder=$(cd "$1" && pwd)
  wanted=""
  for package in $node_packages; do
    name=${package%@*}
    installed=$(node -p "require('$folder/node_modules/$name/package.json').version" 2>/dev/null)
    [ "$installed" = "${package##*@}" ] || wanted="$wanted $package"
  done
  [ -n "$wanted" ] || return 0
  if ! has node || ! has npm; then
    echo "install-deps: not installed:$wanted: they need node and npm (Debian packages nodejs and npm)"
    return
  fi
  echo "install-deps: installing $node_packages into $folder"
  npm install --prefix "$folder" --no-save --no-audit --no-fund --no-update-notifier --loglevel=error \
      --fetch-retries=0 --fetch-timeout=30000 $node_packages > /dev/null ||
    echo "install-deps: npm install $node_packages failed; the page and the tests that need them \
are left out"
}

[ -n "$missing" ] && install_missing
install_node_packages "$2"
exit 0
