#!/usr/bin/env bash
# Checks every tracked C++ source and header against the house style, the
# pinned .clang-format at the top of the repository, and names each file that
# clang-format would change. Exit status: 0 when all are formatted, 1 when some
# are not, 2 when the check cannot run (no clang-format, no git checkout).
#
#   scripts/check-format.sh
#
# Format one file with: clang-format -i FILE
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
here=$(pwd)

command -v clang-format >/dev/null || {
  echo "check-format.sh: clang-format not found (Debian package clang-format)" >&2
  exit 2
}
[[ -f .clang-format ]] || {
  echo "check-format.sh: no .clang-format in $here" >&2
  exit 2
}
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "check-format.sh: $here is not a git checkout; the tracked files are unknown" >&2
  exit 2
fi
echo "$(clang-format --version) with $here/.clang-format"

checked=0
differ=()
while IFS= read -r -d '' file; do
  [[ -f $file ]] || continue
  checked=$((checked + 1))
  clang-format --dry-run --Werror --style="file:$here/.clang-format" "$file" >/dev/null 2>&1 || differ+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h')

if ((${#differ[@]})); then
  echo "Not formatted (${#differ[@]} of $checked files; clang-format -i FILE formats one):"
  printf '  %s\n' "${differ[@]}"
  exit 1
fi
echo "All $checked files formatted."
