#!/usr/bin/env bash
# Times the test command on a fresh clone, as CI runs it.
#   scripts/measure-ci.sh <folder> <cores, e.g. 0,1> <jobs> <ccache folder> [git ref]
# An empty or new ccache folder measures a cold build; run it twice with the
# same folders for a warm one. Writes <folder>.log with the seconds taken.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
folder="$1" cores="$2" jobs="$3" cache="$4" ref="${5:-HEAD}"
rm -rf "$folder" && git clone -q "$here" "$folder" && git -C "$folder" checkout -q "$ref"
mkdir -p "$cache"
log="$folder.log"
{ echo "ref=$(git -C "$folder" rev-parse --short HEAD) cores=$cores jobs=$jobs cache=$cache"; uptime; } >"$log"
start=$(date +%s)
(cd "$folder" && CCACHE_DIR="$cache" QUENLAR_JOBS="$jobs" taskset -c "$cores" ./test.sh) >>"$log" 2>&1
rc=$?
{ echo "rc=$rc seconds=$(( $(date +%s) - start ))"; uptime; } >>"$log"
tail -2 "$log"
