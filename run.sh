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
# booleans are 1 and 0), and keep the registry page ("Nøkkeltall") on.
ini=build/release/Settings/ovrane.ini
for setting in CAVE=1 Prescriptions=1 QA=1; do
  if ! grep -qs "^${setting%%=*}=" "$ini"; then
    if grep -qs '^\[Application\]' "$ini"; then
      sed -i "/^\[Application\]/a $setting" "$ini"
    else
      printf '[Application]\n%s\n' "$setting" >> "$ini"
    fi
  fi
done
# The demo's outside record systems are stand-in databases in the demo
# cluster (scripts/demo-db.sh); their reader accounts are kept scrambled.
root="$(cat var/pg.path 2>/dev/null || true)"
if [ -n "$root" ] && ! grep -qs '^\[Yarv\]' "$ini"; then
  printf '\n[Yarv]\nServer=%s:5432:yarv\ntovrimsel.username=5AeR0IbHfS7c1e\ntovrimsel.password=5AWc/HknmYYSvi6wwsWEc=\n' \
    "$root" >> "$ini"
fi
if [ -n "$root" ] && ! grep -qs '^\[Winmed3\]' "$ini"; then
  printf '\n[Winmed3]\nConnectionString=Provider=SQLOLEDB.1;Data Source=%s;Initial Catalog=winmed3;User ID={uid};Password={pwd}\nUsername=5Ad7bLSsDUuwPDu/U=\nPassword=5AV3urQVMTdh9IN7VStjfo4w==\n' \
    "$root" >> "$ini"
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
