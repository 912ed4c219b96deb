#!/usr/bin/env bash
# Sets up a Debian machine, builds the game and runs it, in the player's data
# directory as the installed game does (skyfare-launch): the high scores go
# there, not into the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake --preset release >/dev/null
cmake --build build/release
exec build/release/skyfare-launch
