#!/bin/bash
# Every program given answers --version with its name and the project's
# version, on standard output, and exits 0 without doing anything else.
# Usage: version_check.sh VERSION PROGRAM...
set -u
version=$1
shift
failed=0
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for program in "$@"; do
  name=$(basename "$program")
  out=$("$program" --version 2>"$errors")
  status=$?
  err=$(cat "$errors")
  if [ "$status" -ne 0 ] || [ "$out" != "$name $version" ] || [ -n "$err" ]; then
    echo "$name --version: status $status, printed '$out', errors '$err'; wanted '$name $version'" >&2
    failed=1
  fi
done
exit $failed
