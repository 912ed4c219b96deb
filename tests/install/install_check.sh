#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed tree.
#
#   install_check.sh BUILD_DIR WORKDIR SCREENSHOTS_DIR HAVE_SDL(0|1)
#
# Every file in its place; the licences in Debian's copyright file, agreeing
# with the repository's and the metainfo (check_copyright.py); the desktop
# entry valid (desktop-file-validate, where Debian's desktop-file-utils is
# installed), the metainfo valid (appstreamcli, from appstream), the icons of
# the right sizes and the files agreeing with each other
# (check_installed.py); the manual pages render
# without a warning; and the launcher starts the game in the data directory,
# making it, or says why it cannot and starts nothing. Where dpkg-dev is
# installed, the Debian package that CPack makes holds the same files, its
# copyright file and metainfo pass the same licence checks, it depends on
# the libraries the programs link against, and lintian finds nothing to say.
set -uo pipefail

build=${1:?usage: install_check.sh BUILD_DIR WORKDIR SCREENSHOTS_DIR HAVE_SDL}
work=${2:?}
shots=${3:?}
have_sdl=${4:?}
here=$(dirname "$(readlink -f "$0")")
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
work=$(readlink -f "$work")
prefix=$work/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
id=net.tumblecairn.skyfare

want=(games/skyfare-sim share/man/man6/skyfare-sim.6.gz share/doc/skyfare/copyright share/doc/skyfare/changelog.gz)
if [[ $have_sdl == 1 ]]; then
  want+=(games/skyfare games/skyfare-launch share/man/man6/skyfare.6.gz share/man/man6/skyfare-launch.6.gz
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$id.svg")
  for size in 16 22 24 32 48 64 128 256; do want+=("share/icons/hicolor/${size}x$size/apps/$id.png"); done
fi
for f in "${want[@]}"; do
  [[ -e $prefix/$f ]] || fail "not installed: $f"
done
for f in games/skyfare games/skyfare-sim games/skyfare-launch; do
  [[ -e $prefix/$f && ! -x $prefix/$f ]] && fail "not executable: $f"
done
echo "installed: $(cd "$prefix" && find . -type f -o -type l | wc -l) files"
python3 "$here/check_copyright.py" "$prefix" || fail "check_copyright.py"

# --- Manual pages: rendered by man, with groff's warnings on --------------------
for page in "$prefix"/share/man/man6/*.6.gz; do
  name=$(basename "$page" .6.gz)
  [[ -L $page ]] && continue
  out=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>"$work/man_$name.err")
  [[ -s $work/man_$name.err ]] && fail "man $name warns: $(head -n 3 "$work/man_$name.err")"
  grep -q '^NAME' <<<"$out" || fail "man $name has no NAME section"
  grep -q "^ *$name " <<<"$out" || fail "man $name does not name $name"
done
if [[ $have_sdl == 1 ]]; then
  out=$(MANWIDTH=80 man -M "$prefix/share/man" 6 skyfare-launch 2>&1)
  grep -q "skyfare-launch" <<<"$out" || fail "man skyfare-launch does not find the launcher's page"
fi

[[ $have_sdl == 1 ]] || {
  echo "no SDL build: no game, launcher or desktop files to check"
  ((failures == 0)) && echo PASS
  exit $((failures > 0))
}

# --- Desktop entry and metainfo ------------------------------------------------
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1) || fail "desktop-file-validate: $out"
  [[ -n $out ]] && fail "desktop-file-validate: $out"
  echo "desktop-file-validate: valid"
else
  echo "desktop-file-validate not found (desktop-file-utils): desktop entry not validated"
fi
if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"
  echo "appstreamcli validate: $(tail -n 1 <<<"$out")"
else
  echo "appstreamcli not found (appstream): metainfo not validated"
fi
python3 "$here/check_installed.py" "$prefix" "$shots" || fail "check_installed.py"

# --- The launcher ----------------------------------------------------------------
launcher=$prefix/games/skyfare-launch
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# Starts the launcher with the game on SDL's dummy drivers; LAUNCHED_CWD is
# the game's directory, read while it runs.
launch() {
  local pid
  (exec env "$@" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$launcher" </dev/null >"$work/launch.out" 2>&1) &
  pid=$!
  launched_cwd=""
  for _ in $(seq 100); do
    # The launcher runs in the work directory; the game, once it has the
    # process, in its own.
    if [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == "$prefix/games/skyfare" ]]; then
      launched_cwd=$(readlink "/proc/$pid/cwd" 2>/dev/null)
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

cd "$work" || exit 1
mkdir -p home
data=$work/data
launch HOME="$work/home" XDG_DATA_HOME="$data"
[[ $launched_cwd == "$data/skyfare" ]] || fail "with XDG_DATA_HOME the game ran in '$launched_cwd', wanted $data/skyfare ($(cat launch.out))"
[[ -d $data/skyfare ]] || fail "the launcher did not make $data/skyfare"

# Unset or relative XDG_DATA_HOME: ~/.local/share/skyfare.
for value in unset "" relative/dir; do
  if [[ $value == unset ]]; then
    launch -u XDG_DATA_HOME HOME="$work/home"
  else
    launch HOME="$work/home" XDG_DATA_HOME="$value"
  fi
  [[ $launched_cwd == "$work/home/.local/share/skyfare" ]] ||
    fail "with XDG_DATA_HOME $value the game ran in '$launched_cwd', wanted ~/.local/share/skyfare"
done
[[ -e relative ]] && fail "a relative XDG_DATA_HOME made a directory"

# A directory that cannot be made: a message that names it, status 1, no game.
: >"$work/a_file"
(exec env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_DATA_HOME="$work/a_file/data" "$launcher" </dev/null \
  >"$work/refused.out" 2>&1)
status=$?
[[ $status == 1 ]] || fail "the launcher ended with $status for a directory it cannot make, wanted 1"
grep -q "$work/a_file/data/skyfare" "$work/refused.out" || fail "the message does not name the directory: $(cat "$work/refused.out")"
grep -q "^skyfare-launch: cannot make" "$work/refused.out" || fail "no clear message: $(cat "$work/refused.out")"
echo "refused: $(cat "$work/refused.out")"
(exec env -u DISPLAY -u WAYLAND_DISPLAY -u HOME -u XDG_DATA_HOME "$launcher" </dev/null >"$work/nohome.out" 2>&1)
[[ $? == 1 ]] && grep -q "HOME" "$work/nohome.out" || fail "no HOME: $(cat "$work/nohome.out")"

# --- The Debian package -------------------------------------------------------------
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  if cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
    deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "package $(basename "$deb"): Depends: $depends"
    for lib in libsdl2-2.0-0 libpng16-16 libadplug libstdc++6 libc6; do
      grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib"
    done
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort >"$work/deb_files.txt"
    (cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort) >"$work/tree_files.txt"
    diff -u "$work/tree_files.txt" "$work/deb_files.txt" >"$work/deb_diff.txt" ||
      fail "the package's files are not the installed tree's (tree - / package +): $(cat "$work/deb_diff.txt")"
    dpkg-deb -x "$deb" "$work/deb_root" && python3 "$here/check_copyright.py" "$work/deb_root/usr" ||
      fail "the package's licences (check_copyright.py)"
    # What the distributions ask of a package, pedantic tags too. A tag
    # overridden inside the package would show here as well (--show-overrides).
    if command -v lintian >/dev/null; then
      tags=$(lintian --pedantic --show-overrides "$deb" 2>"$work/lintian.err")
      status=$?
      if [[ -n $tags || $status != 0 ]]; then
        fail "lintian --pedantic (status $status): $tags $(grep -v 'root privileges' "$work/lintian.err")"
      else
        echo "lintian --pedantic: no tags"
      fi
    else
      echo "lintian not found: the package not checked against Debian's rules"
    fi
  else
    fail "cpack -G DEB: $(tail -n 5 "$work/cpack.log")"
  fi
else
  echo "cpack, dpkg-deb or dpkg-shlibdeps not found (dpkg-dev): no package made"
fi

if ((failures)); then
  echo "$failures failures"
  exit 1
fi
echo PASS
