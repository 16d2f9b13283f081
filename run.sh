#!/usr/bin/env bash
# Installs what is missing, builds the program, starts the local demo
# database under var/ and starts the program against it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
bash scripts/build.sh build/release RelWithDebInfo -DQUENLAR_TESTS=OFF
if [ -f scripts/demo-db.sh ]; then
  bash scripts/demo-db.sh start
fi
# The log writes numbered files to LOGS beside the program; the install and
# user settings live in Settings beside it.
mkdir -p build/release/LOGS build/release/Settings
# The demo's install settings switch the important information on (the
# study's profile leaves it off; the ini file's booleans are 1 and 0).
ini=build/release/Settings/ovrane.ini
if ! grep -qs '^CAVE=' "$ini"; then
  if grep -qs '^\[Application\]' "$ini"; then
    sed -i '/^\[Application\]/a CAVE=1' "$ini"
  else
    printf '[Application]\nCAVE=1\n' >> "$ini"
  fi
fi
# The stand-in of the regional lab-result web service on this computer; it
# stops when the program ends. The install settings point at it unless they
# name a service already.
if [ -x build/release/quenlar-labservice-demo ]; then
  if ! grep -qs '^\[kessom.example\]' "$ini"; then
    build/release/quenlar-labservice-demo --settings >> "$ini"
  fi
  build/release/quenlar-labservice-demo >/dev/null 2>&1 &
fi
# As root the program turns the embedded browser's sandbox off by itself.
if [ -x build/release/quenlar ]; then
  exec build/release/quenlar "$@"
else
  echo "run.sh: everything is built; the program entry does not exist yet."
fi
