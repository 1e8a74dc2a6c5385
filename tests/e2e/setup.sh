#!/usr/bin/env bash
# Fixture set-up for the end-to-end tests (ctest FIXTURES_SETUP): starts the run's Xvfb display
# and makes sure the template Wine prefixes exist, a 64-bit one and a 32-bit one, from which
# each test copies its own prefix. A template is kept from run to run while its fingerprint
# still matches; building one takes about 20 s.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

mkdir -p "$e2e_work"
for f in "$IDLEWICK_AGENT64" "$IDLEWICK_AGENT32" \
         "${e2e_helpers[@]/#/$IDLEWICK_HELPERS64/}" "$IDLEWICK_HELPERS64/recorder.exe" \
         "${e2e_helpers[@]/#/$IDLEWICK_HELPERS32/}" "$IDLEWICK_HELPERS32/recorder.exe"; do
  [ -f "$f" ] || e2e_fail "missing $f: run tools/build first"
done

# An earlier run that was interrupted may have left its display running.
stop_run_xvfb

# Xvfb picks a free display number itself and reports it; it runs in a session of its own so
# that it outlives this script and no terminal signal meant for ctest reaches it.
setsid Xvfb -displayfd 3 -screen 0 "${screen_size[0]}x${screen_size[1]}x24" -nolisten tcp -noreset \
  3>"$e2e_work/display.number" </dev/null >"$e2e_work/xvfb.log" 2>&1 &
echo $! >"$e2e_work/xvfb.pid"
poll 20 "Xvfb to report its display number" test -s "$e2e_work/display.number"
export DISPLAY=":$(tr -dc '0-9' <"$e2e_work/display.number")"
poll 10 "the display $DISPLAY to answer" xdpyinfo -display "$DISPLAY" >/dev/null 2>&1
e2e_say "display $DISPLAY (Xvfb pid $(cat "$e2e_work/xvfb.pid"))"

# Wine quirk: a window that appears under the display's one pointer gets the pointer's entry as
# a real mouse move (not marked injected), which an agent's hook counts as the user's. Xvfb
# starts with the pointer in the middle, where the agent centres its windows. So the pointer
# waits in the bottom-right corner, which only a full-screen window covers (see send_input for
# what keeps it there).
xdotool mousemove "${pointer_corner[@]}" || e2e_fail "could not move the display's pointer"

build_template() {
  local bits=$1 dir
  dir=$(template_dir "$bits")
  local fresh=$dir.new
  rm -rf "$dir" "$fresh" "$dir.fingerprint"
  e2e_say "building the ${bits}-bit template prefix"
  export WINEPREFIX=$fresh WINEARCH=win$bits
  timeout 300 wineboot -i
  # A crash report goes to the program's stderr instead of a dialog that would wait for a
  # click until the test's deadline.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
  # Xvfb runs no window manager. Wine would wait for one to acknowledge every hide and show of
  # a captioned window and stall the calling thread for seconds each time; unmanaged, Wine
  # draws the frames itself and hides at once, as Windows does.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
  timeout 120 wineserver -w
  remove_server_folder "$fresh"
  mv "$fresh" "$dir"
  template_fingerprint "$dir" >"$dir.fingerprint"
  e2e_say "${bits}-bit template ready"
}

template_current() {
  local dir
  dir=$(template_dir "$1")
  [ -d "$dir" ] && [ -f "$dir.fingerprint" ] &&
    [ "$(cat "$dir.fingerprint")" = "$(template_fingerprint "$dir")" ]
}

# The two templates are built side by side, each with its own wineserver.
pids=() built=()
for bits in 64 32; do
  if template_current "$bits"; then
    e2e_say "${bits}-bit template is current"
  else
    build_template "$bits" >"$e2e_work/template$bits.log" 2>&1 &
    pids+=($!) built+=("$bits")
  fi
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
for bits in "${built[@]}"; do cat "$e2e_work/template$bits.log"; done
[ "$failed" -eq 0 ] || e2e_fail "a template prefix could not be built"
for bits in 64 32; do
  template_current "$bits" || e2e_fail "the ${bits}-bit template does not match its fingerprint"
done
# Test prefixes are made after this; the display file tells the tests the fixture is ready.
echo "$DISPLAY" >"$e2e_work/display"
