#!/usr/bin/env bash
# Sets up a Debian machine, builds the game and runs it, in the player's data
# directory as the installed game does (skyfare-launch): the high scores go
# there, not into the repository. Only what playing needs: the packages to
# build the game, and the game alone (the play preset: no tests, no tools).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake --preset play >/dev/null
cmake --build --preset play
exec build/play/skyfare-launch
