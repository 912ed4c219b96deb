#!/usr/bin/env bash
# What the game costs on a desktop, measured side by side with a reference: a
# DOS emulator (dosbox) idling at its own prompt, a program a player would
# otherwise leave running in a window. Each runs in a window of its own Xvfb.
#
#   bench/desktop_cpu.sh [--runs N] [--seconds S] [--out DIR] [--synth nuked|fast] [SKYFARE]
#
# SKYFARE defaults to build/release/skyfare; --synth is passed to it. Every
# run starts the game afresh, takes it to the menu and samples S seconds
# there, then starts a game and samples S seconds in play (the cab held up
# against the top of the level). The reference is sampled over the same
# seconds. Printed: the processor share of each (utime + stime from
# /proc/PID/stat over the sample, in % of one core, median of the runs), the
# share of the X server that shows it, threads and resident memory at the
# first and the last sample, and the ratio of the game's share to the
# reference's. Target: 0.6 or less.
# Screenshots of the last run's menu and play go to DIR (kept only with --out).
set -uo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
runs=5
seconds=20
out=""
skyfare="$here/build/release/skyfare"
synth=()

die() {
  echo "desktop_cpu.sh: $*" >&2
  exit 2
}

usage() {
  sed -n '2,/^set -uo/{/^set -uo/d;s/^# \{0,1\}//;p}' "$0"
  exit "${1:-0}"
}

while (($#)); do
  case $1 in
    --runs) runs=${2:-}; shift 2 || usage 2 ;;
    --seconds) seconds=${2:-}; shift 2 || usage 2 ;;
    --out) out=${2:-}; shift 2 || usage 2 ;;
    --synth) synth=(--synth "${2:-}"); shift 2 || usage 2 ;;
    -h | --help) usage 0 ;;
    -*) echo "desktop_cpu.sh: unknown option $1" >&2; usage 2 ;;
    *) skyfare=$1; shift ;;
  esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "--runs wants a whole number of 1 or more, not '$runs'"
# The menu turns to its attract sequences after 30 s without a key.
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 2 || seconds > 25)); then
  die "--seconds wants 2 to 25, not '$seconds'"
fi
[[ -x $skyfare && ! -d $skyfare ]] || die "no game at $skyfare (build it: cmake --preset release && cmake --build build/release)"
skyfare=$(realpath "$skyfare")

missing=()
for tool in Xvfb xdotool dosbox; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
  die "missing: ${missing[*]} (scripts/setup-debian.sh --bench installs them)"
fi

if [[ -n $out ]]; then
  mkdir -p "$out" || die "cannot make $out"
  work=$(cd "$out" && pwd)
  keep_work=1
else
  work=$(mktemp -d) || die "cannot make a temporary directory"
  keep_work=0
fi

# Every process this script starts, stopped on any way out.
started=()
napper=""
# shellcheck disable=SC2317
cleanup() {
  local pid
  [[ -n $napper ]] && kill "$napper" 2>/dev/null
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null; done
  ((keep_work)) || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A sleep that a signal cuts short (bash runs its traps only once a
# foreground command has ended, but at once during a wait).
nap() {
  sleep "$1" &
  napper=$!
  wait "$napper"
  napper=""
}

forget() {
  local pid=$1 i
  for i in "${!started[@]}"; do [[ ${started[$i]} == "$pid" ]] && unset 'started[i]'; done
}

# shellcheck source=../scripts/xvfb.sh
source "$here/scripts/xvfb.sh"
start_xvfb "$work/xvfb-game.log" || die "no free X display for Xvfb (see $work/xvfb-game.log)"
# shellcheck disable=SC2154  # set by start_xvfb
game_display=$DISPLAY game_xvfb=$xvfb_pid
started+=("$game_xvfb")
start_xvfb "$work/xvfb-ref.log" || die "no second free X display for Xvfb"
ref_display=$DISPLAY ref_xvfb=$xvfb_pid
started+=("$ref_xvfb")

hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo -1; }
# Of a process, the threads that SDL runs the audio device on (SDLAudioP1 ...).
sound_ticks() {
  local t sum=0 name
  for t in /proc/"$1"/task/*; do
    read -r name <"$t/comm" 2>/dev/null || continue
    [[ $name == SDLAudio* ]] && sum=$((sum + $(awk '{print $14 + $15}' "$t/stat" 2>/dev/null || echo 0)))
  done
  echo "$sum"
}
status_field() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
alive() { kill -0 "$1" 2>/dev/null; }
now() { date +%s.%N; }

# The reference: its prompt, no program, sound to SDL's dummy driver like the game's.
mkdir -p "$work/dosbox-home"
(cd "$work/dosbox-home" && exec env HOME="$work/dosbox-home" DISPLAY="$ref_display" SDL_AUDIODRIVER=dummy \
  dosbox >"$work/dosbox.log" 2>&1) &
ref_pid=$!
started+=("$ref_pid")

game_pid=""
window=""
start_game() {
  mkdir -p "$work/game"
  (cd "$work/game" && exec env -u SDL_VIDEODRIVER DISPLAY="$game_display" SDL_AUDIODRIVER=dummy "$skyfare" "${synth[@]}" \
    >>"$work/skyfare.log" 2>&1) &
  game_pid=$!
  started+=("$game_pid")
  window=$(DISPLAY=$game_display timeout 20 xdotool search --sync --name '^Skyfare$' 2>/dev/null | head -n 1)
  [[ -n $window ]] || die "no Skyfare window appeared (see $work/skyfare.log)"
}

stop_game() {
  kill -TERM "$game_pid" 2>/dev/null
  for _ in $(seq 50); do alive "$game_pid" || break; nap 0.1; done
  kill -KILL "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  forget "$game_pid"
  game_pid=""
}

key() { DISPLAY=$game_display xdotool "$1" --window "$window" "$2"; }
tap() {
  key keydown "$1"
  nap 0.05
  key keyup "$1"
}

# A screenshot for a person to check where the game was (ImageMagick's import;
# none without it).
shoot() {
  command -v import >/dev/null || return 0
  DISPLAY=$game_display import -window "$window" "$work/$1.png" 2>/dev/null
}

# One sample: appends "phase game% gameX% ref% refX% game_sound%" to the samples,
# and threads and resident memory at its start and end to memory.txt.
samples=$work/samples.txt
: >"$samples"
sample() {
  local phase=$1 pids=("$game_pid" "$game_xvfb" "$ref_pid" "$ref_xvfb") a=() b=() t0 t1 p i
  alive "$game_pid" || die "the game ended by itself (see $work/skyfare.log)"
  alive "$ref_pid" || die "dosbox ended by itself (see $work/dosbox.log)"
  echo "$phase start $(status_field "$game_pid" Threads) $(status_field "$game_pid" VmRSS)" \
    "$(status_field "$ref_pid" Threads) $(status_field "$ref_pid" VmRSS)" >>"$work/memory.txt"
  t0=$(now)
  for p in "${pids[@]}"; do a+=("$(ticks "$p")"); done
  a+=("$(sound_ticks "$game_pid")")
  nap "$seconds"
  t1=$(now)
  for p in "${pids[@]}"; do b+=("$(ticks "$p")"); done
  b+=("$(sound_ticks "$game_pid")")
  alive "$game_pid" || die "the game ended during the sample (see $work/skyfare.log)"
  local line=$phase
  for i in 0 1 2 3 4; do
    line+=" $(awk -v a="${a[$i]}" -v b="${b[$i]}" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
      'BEGIN {printf "%.2f", (b - a) * 100 / hz / (t1 - t0)}')"
  done
  echo "$line" >>"$samples"
  echo "$phase end $(status_field "$game_pid" Threads) $(status_field "$game_pid" VmRSS)" \
    "$(status_field "$ref_pid" Threads) $(status_field "$ref_pid" VmRSS)" >>"$work/memory.txt"
}

: >"$work/memory.txt"
echo "game: $skyfare on $game_display; reference: $(dosbox --version 2>/dev/null | grep -m1 -o 'version [^,]*') on $ref_display"
echo "$runs runs of ${seconds} s at the menu and ${seconds} s in play, reference sampled alongside"
for run in $(seq "$runs"); do
  start_game
  # Past the start-up pictures to the menu (ESC leaves each).
  nap 1.5
  tap Escape
  nap 4.5
  tap Escape
  nap 4
  tap space # any key keeps the menu from its attract sequences; this one does nothing else
  nap 0.5
  sample menu
  ((run == runs)) && shoot menu
  # A game: F1, then keys past the opening scene and the level's introduction.
  tap F1
  for _ in 1 2 3; do
    nap 3
    tap space
  done
  nap 1
  # Held up, the cab rests against the top of the level; the level goes on around it.
  key keydown Up
  nap 1
  sample play
  ((run == runs)) && shoot play
  key keyup Up
  stop_game
  echo "run $run: $(tail -n 2 "$samples" | awk '{printf "%s %s%%  ", $1, $2}')reference $(tail -n 1 "$samples" | awk '{print $4}')%"
done

median() { sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
column_of() { awk -v p="$1" -v c="$2" 'p == "any" || $1 == p {print $c}' "$samples" | median; }
game_menu=$(column_of menu 2) game_menu_x=$(column_of menu 3) game_menu_sound=$(column_of menu 6)
game_play=$(column_of play 2) game_play_x=$(column_of play 3) game_play_sound=$(column_of play 6)
ref=$(column_of any 4) ref_x=$(column_of any 5)

mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
row() { printf '%-18s %11s %11s %11s %11s %17s\n' "$@"; }
echo
row "" "cpu % core" "of it, in" "X server %" "threads" "resident MB"
row "" "(median)" "sound %" "(median)" "start/end" "start -> end"
# Threads and memory at the start and the end of the phase's last sample (the
# game's) or from the first sample to the last (the reference's).
last() { awk -v p="$1" -v w="$2" '$1 == p && $2 == w {v = $3 " " $4} END {print v}' "$work/memory.txt"; }
ref_first=$(awk '$2 == "start" {print $5, $6; exit}' "$work/memory.txt")
ref_last=$(awk '$2 == "end" {v = $5 " " $6} END {print v}' "$work/memory.txt")
memory_row() { row "$1" "$2" "$3" "$4" "$5/$7" "$(mb "$6") -> $(mb "$8")"; }
# shellcheck disable=SC2046
memory_row "game at the menu" "$game_menu" "$game_menu_sound" "$game_menu_x" $(last menu start) $(last menu end)
# shellcheck disable=SC2046
memory_row "game in play" "$game_play" "$game_play_sound" "$game_play_x" $(last play start) $(last play end)
# shellcheck disable=SC2086
memory_row "reference idle" "$ref" "-" "$ref_x" $ref_first $ref_last
echo
ratio() { awk -v g="$1" -v r="$2" 'BEGIN {if (r > 0) printf "%.2f", g / r; else print "n/a"}'; }
echo "game / reference: menu $(ratio "$game_menu" "$ref"), play $(ratio "$game_play" "$ref") (target 0.60 or less)"
((keep_work)) && echo "samples, memory and screenshots in $work"
exit 0
