#!/usr/bin/env bash
# Sets up a Debian machine, checks the formatting, builds everything and runs
# every test, in the release build and again with AddressSanitizer and
# UndefinedBehaviorSanitizer. Unformatted files fail the run too, at the end,
# after the builds and tests have had their say.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --tests
format=0
scripts/check-format.sh || format=$?
jobs=$(nproc)
for preset in release asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
if ((format)); then
  echo "test.sh: every test passed, but scripts/check-format.sh failed (above)" >&2
  exit "$format"
fi
