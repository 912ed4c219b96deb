#!/usr/bin/env bash
# The example level of assets/README.md, added to a copy of the game's assets at
# the places the game's levels leave free: the next one-player position, the
# team position the team list gives it there and the lowest map number no file
# draws. The art generator draws its map, the asset compiler takes it into both
# lists at those positions, and skyfare-levelcheck finds every rule kept.
set -euo pipefail
assetc=$1 levelcheck=$2 python=$3 source=$4 out=$5
rm -rf "$out"
mkdir -p "$out"
cp -r "$source/assets" "$out/assets"
name=l99_readme_example.txt
level=$out/assets/levels/$name
what="the example level of assets/README.md (as levels/$name)"

# The free places, from the copy's level and map files.
read -r one team team_size map < <(awk '
  FILENAME ~ /\/levels\// && $1 == "one" { one_player++; in_one[FILENAME] = 1 }
  FILENAME ~ /\/levels\// && $1 == "team" { in_team[FILENAME] = 1 }
  $1 == "map" { drawn[$2 + 0] = 1 }
  END {
    for (f in in_team) if (!(f in in_one)) team_only++
    one = one_player + 1
    # Team-only level k (from 0) stands at team position 12 + 6k, after 11 + 5k
    # one-player levels: before the new level when fewer than it come before it.
    team = one; size = one
    for (k = 0; k < team_only; k++) {
      if (11 + 5 * k < one) team++
      if (11 + 5 * k <= one) size++
    }
    for (map = 0; map in drawn; map++) {}
    print one, team, size, map
  }' "$out/assets/levels/"*.txt "$out/assets/maps/"*.txt)

# The first text block after the heading "### An example level", at those places.
awk '/^### An example level/ { found = 1 }
     found && /^```text$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$source/assets/README.md" > "$out/example.txt"
[ -s "$out/example.txt" ] || { echo "no example level in assets/README.md"; exit 1; }
for key in one team map; do
  [ "$(grep -c "^$key [0-9]" "$out/example.txt")" = 1 ] || { echo "$what has no single '$key N' line"; exit 1; }
done
sed -e "s/^one [0-9]*/one $one/" -e "s/^team [0-9]*/team $team/" -e "s/^map [0-9]*/map $map/" \
  "$out/example.txt" > "$level"
echo "$what: one-player level $one, team level $team, map $map"

if ! "$python" -B "$source/tools/generators/art/generate.py" --assets "$out/assets" --out "$out/art" \
  > "$out/art.txt" 2>&1; then
  echo "$what: the art generator refused it:"; cat "$out/art.txt"; exit 1
fi
if ! "$assetc" --assets "$out/assets" --generated "$out/art" --out "$out/assets_data.cpp" --report \
  > "$out/report.txt" 2>&1; then
  echo "$what: the asset compiler refused it:"; cat "$out/report.txt"; exit 1
fi
grep -q "^levels: $one in the one-player list, $team_size in the team list" "$out/report.txt" ||
  { echo "$what: not $one one-player and $team_size team levels:"; grep "^levels:" "$out/report.txt"; exit 1; }
# Once the game's levels all exist, the example comes after them: built, and told it is never reached.
plays=$(sed -n 's/.*kOnePlayerLevels = \([0-9]*\).*/\1/p' "$source/src/assets/level_format.h")
if ((one > plays)); then
  grep -q "^note: $name (.*) is one-player level $one, after the game's last ($plays): it is never reached" \
    "$out/report.txt" || { echo "$what: no note that the game never reaches it:"; grep "^note" "$out/report.txt"; exit 1; }
fi
if ! "$levelcheck" --assets "$out/assets" --generated "$out/art" --static --level "$name" \
  > "$out/static.txt" 2>&1; then
  echo "$what: skyfare-levelcheck refused it:"; cat "$out/static.txt"; exit 1
fi
grep -q "Every level keeps every rule." "$out/static.txt"
grep -A1 "^$name  \".*\"  map $map$" "$out/static.txt" | grep -qx "  lists: one-player $one, team $team" ||
  { echo "$what: not at one-player $one, team $team, map $map:"; cat "$out/static.txt"; exit 1; }
echo ok
