#!/bin/sh
# Installs the Debian packages that the tests use, when they are missing and we may:
# the ABC tools that check our tunes, and man for rendering the manual pages.
# Without root the tests that need them report themselves as skipped, with the reason.
set -u

missing=""
command -v abc2midi >/dev/null 2>&1 || missing="$missing abcmidi"
command -v abcm2ps >/dev/null 2>&1 || missing="$missing abcm2ps"
command -v man >/dev/null 2>&1 || missing="$missing man-db"
command -v nroff >/dev/null 2>&1 || missing="$missing groff-base"

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: not root, so not installing:$missing (the tests that need them are skipped)"
  exit 0
fi
if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: no apt-get, so not installing:$missing (the tests that need them are skipped)"
  exit 0
fi

echo "install-deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q && apt-get install -y -q $missing || {
  echo "install-deps: installing$missing failed (the tests that need them are skipped)"
  exit 0
}
