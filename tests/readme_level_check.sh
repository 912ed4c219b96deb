#!/usr/bin/env bash
# The example level of assets/README.md, added to a copy of the game's assets as
# level 32: the art generator draws its map, the asset compiler takes it into
# both lists, and skyfare-levelcheck finds every rule kept.
set -euo pipefail
assetc=$1 levelcheck=$2 python=$3 source=$4 out=$5
rm -rf "$out"
mkdir -p "$out"
cp -r "$source/assets" "$out/assets"
level=$out/assets/levels/l32_example.txt
# The first text block after the heading "### An example level".
awk '/^### An example level/ { found = 1 }
     found && /^```text$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$source/assets/README.md" > "$level"
[ -s "$level" ] || { echo "no example level in assets/README.md"; exit 1; }
"$python" -B "$source/tools/generators/art/generate.py" --assets "$out/assets" --out "$out/art"
"$assetc" --assets "$out/assets" --generated "$out/art" --out "$out/assets_data.cpp" --report > "$out/report.txt"
grep -q "^levels: 32 in the one-player list, 37 in the team list" "$out/report.txt"
"$levelcheck" --assets "$out/assets" --generated "$out/art" --static > "$out/static.txt"
grep -q "Every level keeps every rule." "$out/static.txt"
echo ok
