#!/usr/bin/env bash
# Configures and builds one build folder.
#   scripts/build.sh <build-dir> <Debug|Release> [extra cmake args...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; type="$2"; shift 2
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$here")}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"
# Debug builds hash the build folder by default, so two checkouts never share
# a cached object; the folder only shows in debug info, so leave it out.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
# Without these ccache refuses every compile that uses a precompiled header.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# Qt's moc step misses headers that appear after the build folder was
# configured (the link then lacks their meta-objects): when the set of
# headers changed since the last build, let moc start afresh.
mkdir -p "$dir"
headers=$(cd "$here" && find src tests -name '*.h' | sort | md5sum | cut -d' ' -f1)
configure=$(printf '%s\n' "$here" "$type" "$@" | md5sum | cut -d' ' -f1)
if [ -f "$dir/.headers" ] && [ "$(cat "$dir/.headers")" != "$headers" ]; then
  find "$dir" -maxdepth 3 -type d -name '*_autogen' -prune -exec rm -rf {} +
  find "$dir" -maxdepth 4 -type d -name '*_autogen.dir' -prune -exec rm -rf {} +
  rm -f "$dir/.configured"
fi
# Configure only when the folder is new or the arguments changed: a changed
# build file or a new source file makes ninja run CMake again by itself.
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.configured" 2>/dev/null)" != "$configure" ]; then
  rm -f "$dir/.configured"
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  echo "$configure" >"$dir/.configured"
fi
jobs=$(nproc)
# Qt with sanitizers needs about 1.5 GB per compiler.
mem_gb=$(awk '/MemTotal/ {print int($2/1024/1024)}' /proc/meminfo)
max_jobs=$(( mem_gb * 2 / 3 )); [ "$max_jobs" -lt 1 ] && max_jobs=1
[ "$jobs" -gt "$max_jobs" ] && jobs=$max_jobs
jobs="${QUENLAR_JOBS:-$jobs}"
# QUENLAR_TARGETS="tst_a tst_b" builds only those targets (and what they need).
# shellcheck disable=SC2086
cmake --build "$dir" -j "$jobs" ${QUENLAR_TARGETS:+--target $QUENLAR_TARGETS}
# Recorded after partial builds too: a change of headers wiped every target's
# moc output above, so the targets not built now start afresh when they are.
echo "$headers" >"$dir/.headers"
