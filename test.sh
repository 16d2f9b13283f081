#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (the database tests start
# their own throwaway PostgreSQL cluster).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
bash scripts/build.sh build/test Debug -DQUENLAR_SANITIZE=ON -DQUENLAR_TESTS=ON
cd build/test
ctest --output-on-failure -j "$(nproc)" "$@"
