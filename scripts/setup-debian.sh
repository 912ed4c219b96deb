#!/usr/bin/env bash
# Installs the Debian packages that building and running the game need, and
# with --tests what the tests need too, with --bench the benchmarks; only
# those that are missing.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config python3 libsdl2-dev libpng-dev libadplug-dev)
case "${1:-}" in
  --tests)
    packages+=(libgtest-dev libgmock-dev)
    packages+=(xvfb xdotool x11-utils x11-apps netpbm openbox)
    # The installed tree's checks: desktop entry, metainfo, manual pages, the
    # Debian package (dpkg-shlibdeps finds its dependencies).
    packages+=(desktop-file-utils appstream man-db groff-base dpkg-dev file lintian)
    # scripts/check-format.sh, which scripts/test.sh runs first.
    packages+=(clang-format)
    ;;
  # The Google Benchmark programs; bench/desktop_cpu.sh: the game in Xvfb
  # beside a DOS emulator idling at its prompt.
  --bench) packages+=(libbenchmark-dev xvfb xdotool dosbox) ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
