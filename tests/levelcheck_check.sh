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

# Bad input: no levels there, an option it does not know, a level no source is, a
# picture of no runs, a report it cannot write.
if "$levelcheck" --assets "$out/nowhere" --static 2>"$out/none.err"; then exit 1; fi
grep -q "no level sources in $out/nowhere/levels" "$out/none.err"
set +e
"$levelcheck" --runs -1 2>/dev/null; [ $? -eq 2 ] || { echo "--runs -1 not refused"; exit 1; }
"$levelcheck" --frobnicate 2>/dev/null; [ $? -eq 2 ] || { echo "unknown option not refused"; exit 1; }
"$levelcheck" --assets "$assets" --static --level l99_nowhere 2>"$out/level.err"
[ $? -eq 2 ] || { echo "--level of no level not refused"; exit 1; }
grep -q "no level in $assets/levels has the file name or title 'l99_nowhere'" "$out/level.err"
"$levelcheck" --runs 0 --png "$out/none.png" 2>/dev/null; [ $? -eq 2 ] || { echo "--png of no runs not refused"; exit 1; }
# Seeds, grades and handicaps it cannot take, each with what it says.
while IFS='|' read -r args said; do
  read -ra words <<< "$args"
  "$levelcheck" --static "${words[@]}" >/dev/null 2>"$out/option.err"
  [ $? -eq 2 ] || { echo "$args not refused"; exit 1; }
  grep -qF -- "$said" "$out/option.err" || { echo "$args: not '$said'"; cat "$out/option.err"; exit 1; }
done <<'CASES'
--seeds 40..1|two seeds from 1 to 1000000, the first no higher
--seeds 1-40|two seeds from 1 to 1000000
--seeds 1..|two seeds from 1 to 1000000
--seeds 0..5|two seeds from 1 to 1000000
--seeds 1..1000001|two seeds from 1 to 1000000
--grade master|one of novice|regular|expert
--grade expert --late 1|--late and --slop make a custom grade
--runs 5 --seeds 1..5|--runs and --seeds both say how many runs
--difficulty harder|easy, medium or hard
CASES
set -e
# A team-only level still waiting for its place in the team list: nothing to fly.
# The k-th and last team-only level stands at 6 (k + 1); the copy keeps only
# 5 (k + 1) of the one-player levels, one short of what it waits for.
rm -rf "$out/waiting"
cp -r "$assets" "$out/waiting"
last=$(grep -L '^one ' "$out/waiting/levels/"l*.txt | sort | tail -n 1)
k=$(grep -L '^one ' "$out/waiting/levels/"l*.txt | wc -l)
for f in "$out/waiting/levels/"l*.txt; do
  n=$(sed -n 's/^one  *\([0-9]*\).*/\1/p' "$f")
  if [[ -n "$n" ]] && ((n > 5 * (k + 1))); then rm "$f"; fi
done
grep -q "^team $((6 * (k + 1)))\b" "$last" || { echo "$last is not at team $((6 * (k + 1)))"; exit 1; }
if "$levelcheck" --assets "$out/waiting" --level "$(basename "$last" .txt)" >/dev/null 2>"$out/waiting.err"; then
  echo "flew a level in no list"; exit 1
fi
grep -q "$(basename "$last") is in no list yet" "$out/waiting.err"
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
# One level, by its title (any case, its lines apart by spaces or as the report
# gives them) or by its file: only it is described.
for name in "Introducing platforms" "INTRODUCING / PLATFORMS" l01_introducing_platforms l01_introducing_platforms.txt; do
  "$levelcheck" --assets "$assets" --static --level "$name" > "$out/one.txt"
  [ "$(grep -c '^l[0-9][0-9]_.*\.txt  "' "$out/one.txt")" = 1 ] || { echo "--level $name: not one level"; exit 1; }
  grep -q '^l01_introducing_platforms.txt  "INTRODUCING / PLATFORMS"  map 1$' "$out/one.txt"
done
if [ "$fly" = fly ]; then
  "$levelcheck" --assets "$assets" --levels 1 --runs 2 --jobs 2 --report "$out/report.txt" --png "$out/d.png" >/dev/null
  grep -q "^one    1     won, " "$out/report.txt"
  grep -q "^team   1     won, " "$out/report.txt"
  # Every grade on every difficulty, on the first seeds of the held-out range.
  for grade in novice regular expert; do
    for d in EASY MEDIUM HARD; do
      grep -q "handicapped (one player), $grade, $d: won [0-2] of 2" "$out/report.txt" || { echo "no $grade $d"; exit 1; }
      grep -q "^  $grade .* $d *won .* of     4 " "$out/report.txt" || { echo "no sum of $grade $d"; exit 1; }
    done
  done
  grep -q "seeds 1001 to 1002 (never used to tune the grades)" "$out/report.txt"
  grep -q "^plain pilot: 2 list entries flown on EASY, MEDIUM and HARD, 6 flights; [0-2] entries flew" "$out/report.txt"
  [ "$(head -c 4 "$out/d.png" | od -An -c | tr -d ' ')" = '211PNG' ]
  # A custom grade on the tuning seeds, on one difficulty: the report says they are not held out.
  "$levelcheck" --assets "$assets" --levels 1 --seeds 3..4 --late 0 --slop 1 --difficulty hard --jobs 2 \
    --report "$out/custom.txt" >/dev/null
  grep -q "handicapped (one player), custom, HARD: won [0-2] of 2" "$out/custom.txt"
  grep -q "late 0, slop 1" "$out/custom.txt"
  grep -q "seeds 3 to 4 (NOT held out: the grades were tuned on seeds 1 to 40)" "$out/custom.txt"
  if grep -q "custom, EASY\|regular" "$out/custom.txt"; then echo "--difficulty hard --late flew others"; exit 1; fi
  # One level flown in both its lists, without handicapped runs.
  "$levelcheck" --assets "$assets" --level l02_shake_the_tree --runs 0 --jobs 2 --report "$out/l02.txt" >/dev/null
  [ "$(grep -c '^\(one\|team\) .* won, ' "$out/l02.txt")" = 2 ] || { echo "--level: not both lists flown"; exit 1; }
  grep -q "^one    2     won, " "$out/l02.txt"
  grep -q "^team   2     won, " "$out/l02.txt"
  if grep -q "handicapped (\|Measured difficulty" "$out/l02.txt"; then echo "--runs 0 ran the handicap"; exit 1; fi
  # A whole game in each mode from level 1, without a password, to the ending.
  "$levelcheck" --assets "$assets" --whole-game --difficulty medium > "$out/whole.txt"
  grep -q "^whole game, one player, MEDIUM: the ending at frame .* 0 lives lost" "$out/whole.txt"
  grep -q "^whole game, team mode, MEDIUM: the ending at frame .* 0 lives lost" "$out/whole.txt"
fi
echo ok
