#!/usr/bin/env bash
# skyfare-levelcheck and the asset compiler refuse a broken level with the same
# messages; bad input is answered with a message; with the pilot (pass "fly"),
# a short report writes its text and its picture.
set -euo pipefail
assetc=$1 levelcheck=$2 assets=$3 art=$4 out=$5 fly=${6:-}
rm -rf "$out"
mkdir -p "$out"
cp -r "$assets" "$out/assets"
level=$out/assets/levels/l01_introducing_platforms.txt

# Two rules broken in the first level: its wind and its first platform's label.
sed -i -e 's/^wind 0$/wind 7/' -e 's/^platform 208    320     48  288    256  224    1 /platform 208 320 48 288 256 224 8 /' "$level"
if "$assetc" --assets "$out/assets" --generated "$art" >/dev/null 2>"$out/assetc.err"; then
  echo "the asset compiler took a broken level"; exit 1
fi
if "$levelcheck" --assets "$out/assets" --static >/dev/null 2>"$out/levelcheck.err"; then
  echo "skyfare-levelcheck took a broken level"; exit 1
fi
grep -qx "skyfare-assetc: l01_introducing_platforms.txt:10 (INTRODUCING / PLATFORMS): wind 7; 0 none, 1 to the left, 2 to the right" "$out/assetc.err"
grep -qx "skyfare-assetc: l01_introducing_platforms.txt:16 (INTRODUCING / PLATFORMS): platform 0: label 8; labels are 1 to 6" "$out/assetc.err"
diff <(sed 's/^skyfare-assetc: //' "$out/assetc.err") \
     <(grep -v ' broken rules$' "$out/levelcheck.err" | sed 's/^skyfare-levelcheck: //')
grep -qx "skyfare-levelcheck: 2 broken rules" "$out/levelcheck.err"

# Bad input: no levels there, an option it does not know, a report it cannot write.
if "$levelcheck" --assets "$out/nowhere" --static 2>"$out/none.err"; then exit 1; fi
grep -q "no level sources in $out/nowhere/levels" "$out/none.err"
set +e
"$levelcheck" --runs 0 2>/dev/null; [ $? -eq 2 ] || { echo "--runs 0 not refused"; exit 1; }
"$levelcheck" --frobnicate 2>/dev/null; [ $? -eq 2 ] || { echo "unknown option not refused"; exit 1; }
set -e
if "$levelcheck" --assets "$assets" --static --report "$out/no/such/dir/report.txt" >/dev/null 2>"$out/write.err"; then
  exit 1
fi
grep -q "cannot write $out/no/such/dir/report.txt" "$out/write.err"

# Sources that are not the ones the game was built from: checked, but not flown.
rm -rf "$out/other"
cp -r "$assets" "$out/other"
sed -i 's/^title PLATFORMS$/title PLATFORMS AGAIN/' "$out/other/levels/l01_introducing_platforms.txt"
if "$levelcheck" --assets "$out/other" > "$out/other.txt" 2>"$out/other.err"; then
  echo "flew levels the game does not hold"; exit 1
fi
grep -q "level 1 is 'INTRODUCING / PLATFORMS' there, 'INTRODUCING / PLATFORMS AGAIN' here): build it again" \
  "$out/other.txt"
grep -q "nothing was flown" "$out/other.err"

# The game's levels pass; the short report names every level and draws its picture.
"$levelcheck" --assets "$assets" --static > "$out/static.txt"
grep -q "Every level keeps every rule." "$out/static.txt"
if [ "$fly" = fly ]; then
  "$levelcheck" --assets "$assets" --levels 1 --runs 2 --jobs 2 --report "$out/report.txt" --png "$out/d.png" >/dev/null
  grep -q "^one    1     won, " "$out/report.txt"
  grep -q "^team   1     won, " "$out/report.txt"
  grep -q "handicapped (one player): won [0-2] of 2" "$out/report.txt"
  [ "$(head -c 4 "$out/d.png" | od -An -c | tr -d ' ')" = '211PNG' ]
fi
echo ok
