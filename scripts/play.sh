#!/usr/bin/env bash
# Sets up a Debian machine, builds the game and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake --preset release >/dev/null
cmake --build build/release
exec build/release/skyfare
