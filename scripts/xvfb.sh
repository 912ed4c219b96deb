# Sourced: start_xvfb LOG starts Xvfb on a free display (no lock file, no
# socket, and Xvfb stays up on it), exports DISPLAY and sets xvfb_pid; it
# returns 1 when no display could be had. Key autorepeat is off, so that a
# slow machine does not turn a held key into more presses.
start_xvfb() {
  local log=$1 n
  xvfb_pid=""
  for n in $(seq 91 191); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -ardelay 60000 >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  return 1
}
