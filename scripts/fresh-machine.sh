#!/bin/sh
# The README's two commands on a new Debian 12 machine: builds a bookworm root with
# debootstrap --variant=minbase (the apt sources taken from this machine), installs only
# build-essential, cmake and git in it, clones the committed HEAD of this repository into it and
# runs `make demo` and then `make test` there as root, in a chroot. Then builds the Debian package
# there as the README shows, installs it with apt-get on a second new root (a copy of the first
# before anything was installed in it), and runs the installed demo and `man quadpath` there.
# Reports each command's exit status and wall time, whether the demo wrote MIDI files and sheet
# music, and every installed package that the two commands upgraded or removed (there should be
# none).
# Needs root and several minutes; `make fresh-check` runs it.
# Usage: scripts/fresh-machine.sh [WORK_DIR]
#   WORK_DIR (default: a new temporary folder) holds the roots and the commands' logs; the
#   roots are removed at the end unless KEEP_ROOT=1. JOBS, when set, is passed on to make.
#   Run under `taskset -c 0,1` for a machine of two processors.
set -eu

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-machine: needs root (debootstrap, mount, chroot)" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
revision=$(git -C "$top" rev-parse HEAD)
work=${1:-$(mktemp -d /var/tmp/fresh-machine.XXXXXX)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
root=$work/root
user_root=$work/user-root  # where the package is installed as a user installs it
say() { echo "fresh-machine: $*"; }

# The first Debian archive of this machine's apt sources that serves bookworm's main component,
# in either source format.
debian_mirror() {
  {
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null
    echo
    grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed 's/\[[^]]*\]//' |
      awk '{ printf "Types: deb\nURIs: %s\nSuites: %s\nComponents:", $2, $3
             for (i = 4; i <= NF; ++i) printf " %s", $i
             printf "\n\n" }'
  } | awk '
    function check() {
      if (types ~ /(^| )deb( |$)/ && suites ~ /(^| )bookworm( |$)/ && components ~ /(^| )main( |$)/ &&
          enabled != "no" && uri != "") { print uri; found = 1; exit }
      types = suites = components = enabled = uri = ""
    }
    /^[ \t]*$/ { check(); next }
    /^Types:/ { types = $0 }
    /^URIs:/ { uri = $2 }
    /^Suites:/ { suites = $0 }
    /^Components:/ { components = $0 }
    /^Enabled:/ { enabled = $2 }
    END { if (!found) check() }
  '
}

mounted=""
cleanup() {
  status=$?
  for point in $mounted; do
    umount "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
  done
  for folder in "$root" "$user_root"; do
    if grep -q " $folder/" /proc/mounts; then
      say "something is still mounted under $folder: left in place"
    elif [ "${KEEP_ROOT:-0}" = 1 ]; then
      [ -d "$folder" ] && say "the root is kept in $folder"
    else
      rm -rf --one-file-system "$folder"
    fi
  done
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# in_root COMMAND...: runs it in the build root; in_chroot ROOT COMMAND...: in ROOT.
in_root() { in_chroot "$root" "$@"; }
in_chroot() {
  chroot_folder=$1
  shift
  chroot "$chroot_folder" /usr/bin/env -i HOME=/root TERM=dumb ${JOBS:+JOBS=$JOBS} \
    ${SSL_CERT_FILE:+SSL_CERT_FILE=$SSL_CERT_FILE} \
    ${NODE_EXTRA_CA_CERTS:+NODE_EXTRA_CA_CERTS=$NODE_EXTRA_CA_CERTS} \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

if ! command -v debootstrap >/dev/null 2>&1; then
  say "installing debootstrap on this machine"
  apt-get install -y -q --no-upgrade debootstrap > "$work/debootstrap-install.log" 2>&1 ||
    { apt-get update -q && apt-get install -y -q --no-upgrade debootstrap; } \
      >> "$work/debootstrap-install.log" 2>&1
fi
mirror=$(debian_mirror)
[ -n "$mirror" ] || { say "no apt source of this machine serves Debian bookworm main" >&2; exit 2; }

start=$(date +%s)
say "debootstrap --variant=minbase bookworm into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" > "$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log"; exit 1; }

# This machine's network settings: its apt sources and the keyrings they name, its name
# resolution, and the certificate authorities it trusts beyond Debian's (ca-certificates adds
# them to the bundle when it is installed there), with the variables that point programs to it.
rm -f "$root/etc/apt/sources.list"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && cp "$file" "$root$file"
done
for keyring in $(sed -n 's/^Signed-By: *//p; s/.*signed-by=\([^] ]*\).*/\1/p' /etc/apt/sources.list \
                   /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null); do
  [ -f "$keyring" ] && [ ! -f "$root$keyring" ] && mkdir -p "$root$(dirname "$keyring")" &&
    cp "$keyring" "$root$keyring"
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
if [ -d /usr/local/share/ca-certificates ]; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -R /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi

# The second root starts as the first one before anything is installed in it.
cp -a --one-file-system "$root" "$user_root"

# mount_system ROOT: the system's file systems that programs expect, under ROOT.
mount_system() {
  for point in proc sys dev dev/pts; do
    case $point in
      proc) mount -t proc proc "$1/proc" ;;
      sys) mount -t sysfs sysfs "$1/sys" ;;
      *) mount --bind "/$point" "$1/$point" ;;
    esac
    mounted="$1/$point $mounted"
  done
}
mount_system "$root"

say "installing build-essential cmake git"
in_root sh -c 'export DEBIAN_FRONTEND=noninteractive; apt-get update -q &&
  apt-get install -y -q build-essential cmake git' > "$work/setup.log" 2>&1 ||
  { tail -n 20 "$work/setup.log"; exit 1; }
git clone -q --no-hardlinks "$top" "$root/root/algotunes"
git -C "$root/root/algotunes" checkout -q --detach "$revision"
say "the machine is ready after $(($(date +%s) - start)) s; the repository is at $revision"
in_root dpkg-query -W -f '${Package} ${Version}\n' | sort > "$work/packages-before"

# run NAME: `make NAME` in the clone, as root; its log in WORK_DIR/NAME.log.
run() {
  say "make $1 (log: $work/$1.log)"
  begin=$(date +%s)
  set +e
  in_root sh -c "cd /root/algotunes && make $1" > "$work/$1.log" 2>&1
  eval "status_$1=$?"
  set -e
  eval "seconds_$1=$(($(date +%s) - begin))"
}

run demo
demo_folder=$root/root/algotunes/build/demo
midi=$(ls "$demo_folder"/*.mid 2>/dev/null | wc -l)
sheets=$(ls "$demo_folder"/*.svg 2>/dev/null | wc -l)
run test

in_root dpkg-query -W -f '${Package} ${Version}\n' | sort > "$work/packages-after"

# The package, as the README builds it, then installed as a user installs it, on the second root.
say "building the Debian package (log: $work/package.log)"
begin=$(date +%s)
set +e
in_root sh -c 'cd /root/algotunes && cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release &&
  cmake --build build-package --parallel && cd build-package && cpack -G DEB' > "$work/package.log" 2>&1
status_package=$?
set -e
seconds_package=$(($(date +%s) - begin))
programs_built=$(ls "$root/root/algotunes/build-package/bin" 2>/dev/null | wc -l)
deb=$(ls "$root"/root/algotunes/build-package/algotunes_*.deb 2>/dev/null | head -n 1)
status_installed=1
if [ -n "$deb" ]; then
  say "installing $(basename "$deb") with apt-get on a new root (log: $work/installed.log)"
  cp "$deb" "$user_root/root/"
  mount_system "$user_root"
  in_chroot "$user_root" dpkg-query -W -f '${Package}\n' | sort > "$work/user-packages-before"
  set +e
  in_chroot "$user_root" sh -c 'export DEBIAN_FRONTEND=noninteractive; cd /root &&
    apt-get update -q && apt-get install -y -q ./algotunes_*.deb' > "$work/installed.log" 2>&1
  status_apt=$?
  in_chroot "$user_root" dpkg-query -W -f '${Package}\n' | sort > "$work/user-packages-after"
  brought=$(comm -13 "$work/user-packages-before" "$work/user-packages-after" | grep -v '^algotunes$' |
    tr '\n' ' ')
  # What a user adds for the demo's MIDI files and sheet music, and for reading manual pages.
  in_chroot "$user_root" sh -c 'export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -q abcmidi abcm2ps man-db &&
    /usr/share/doc/algotunes/examples/demo.sh /usr/bin /root/tunes &&
    ls /root/tunes/walks.mid /root/tunes/walks*.svg && man quadpath > /root/quadpath.txt &&
    grep -q "EXIT STATUS" /root/quadpath.txt && head -n 12 /root/quadpath.txt' \
    >> "$work/installed.log" 2>&1
  status_installed=$?
  [ "$status_apt" = 0 ] || status_installed=$status_apt
  set -e
fi
changed=$(join "$work/packages-before" "$work/packages-after" | awk '$2 != $3 { printf " %s (%s -> %s)", $1, $2, $3 }')
removed=$(join -v 1 "$work/packages-before" "$work/packages-after" | awk '{ printf " %s", $1 }')
added=$(join -v 2 "$work/packages-before" "$work/packages-after" | wc -l)

echo
say "what make test said about its set-up and its results:"
awk '
  /^(install-deps:|tests: |fuzz |make test:)/ { print; next }
  /^(Skipped in |The following tests FAILED:)/ { print; block = 1; next }
  block && /^(  |\t)/ { print; next }
  { block = 0 }
' "$work/test.log" | sed 's/^/    /'
echo
say "Debian 12 (debootstrap minbase) with build-essential cmake git, revision $revision"
say "make demo: exit status $status_demo, $seconds_demo s; $midi MIDI files and $sheets sheet-music files in build/demo/"
say "make test: exit status $status_test, $seconds_test s"
say "the README's plain build and cpack -G DEB: exit status $status_package, $seconds_package s; $programs_built files in build-package/bin"
say "apt-get install ./$(basename "${deb:-algotunes_none.deb}") on a new root, its installed demo and man quadpath: exit status $status_installed; the package brought:${brought:- nothing else}"
say "packages: $added installed by the two commands; upgraded:${changed:- none}; removed:${removed:- none}"
say "logs: $work/demo.log, $work/test.log, $work/package.log, $work/installed.log"
[ "$status_demo" = 0 ] && [ "$status_test" = 0 ] && [ "$midi" -gt 0 ] && [ "$sheets" -gt 0 ] &&
  [ -z "$changed" ] && [ -z "$removed" ] && [ "$status_package" = 0 ] && [ "$status_installed" = 0 ]
