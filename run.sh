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
# The demo's install settings switch the important information and the
# prescriptions on (the study's profile leaves them off; the ini file's
# booleans are 1 and 0).
ini=build/release/Settings/ovrane.ini
for setting in CAVE=1 Prescriptions=1; do
  if ! grep -qs "^${setting%%=*}=" "$ini"; then
    if grep -qs '^\[Application\]' "$ini"; then
      sed -i "/^\[Application\]/a $setting" "$ini"
    else
      printf '[Application]\n%s\n' "$setting" >> "$ini"
    fi
  fi
done
# As root the program turns the embedded browser's sandbox off by itself.
if [ -x build/release/quenlar ]; then
  exec build/release/quenlar "$@"
else
  echo "run.sh: everything is built; the program entry does not exist yet."
fi
