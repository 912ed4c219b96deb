#!/usr/bin/env bash
# Prints a fingerprint of the game's behaviour from one build: every level of
# both modes flown by the pilot, and the bytes of the screenshots and the
# sound of a fixed scripted run. Compare the output of two builds with diff.
# Usage: scripts/fingerprint.sh BUILD_DIR   (a build with skyfare-sim and skyfare-fingerprint)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: scripts/fingerprint.sh BUILD_DIR}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/skyfare-fingerprint"
"$build/skyfare-sim" --frames 6000 --time 12:34:56 --input "$here/tools/checks/fingerprint/scripted_run.txt" \
  --shot-every 100 --out "$work/shots" --wav-raw "$work/run.wav" --opl-log "$work/opl.log" --state "$work/state.json" \
  --dir "$work" >/dev/null || [[ $? -eq 3 ]]
(cd "$work" && sha256sum run.wav opl.log state.json && cat shots/*.png | sha256sum | sed 's/-$/shots/' &&
  ls shots | wc -l | sed 's/^/screenshots: /' && wc -c < opl.log | sed 's/^/opl log bytes: /')
