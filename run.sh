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
# The stand-in of the metadata web server on 127.0.0.1 serves the demo
# forms' documents (db/demo/metadata), so that "Oppdater skjema" has a
# server; it is stopped with the program.
if [ -x build/release/quenlar-metadata-demo ]; then
  metadata_url_file="$(mktemp)"
  build/release/quenlar-metadata-demo db/demo/metadata > "$metadata_url_file" &
  metadata_pid=$!
  trap 'kill "$metadata_pid" 2>/dev/null; rm -f "$metadata_url_file"' EXIT
  for _ in $(seq 50); do [ -s "$metadata_url_file" ] && break; sleep 0.1; done
  metadata_url="$(head -n1 "$metadata_url_file")"
  sed -i '/^MetadataBaseUrl=/d' "$ini"
  if grep -qs '^\[Study\]' "$ini"; then
    sed -i "/^\[Study\]/a MetadataBaseUrl=$metadata_url" "$ini"
  else
    printf '[Study]\nMetadataBaseUrl=%s\n' "$metadata_url" >> "$ini"
  fi
fi
# As root the program turns the embedded browser's sandbox off by itself.
if [ -x build/release/quenlar ]; then
  build/release/quenlar "$@"
else
  echo "run.sh: everything is built; the program entry does not exist yet."
fi
