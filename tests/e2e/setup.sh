#!/usr/bin/env bash
# Fixture set-up for the end-to-end tests (ctest FIXTURES_SETUP): makes sure the template Wine
# prefixes exist, a 64-bit one and a 32-bit one, from which each test copies its own prefix. A
# template is kept from run to run while its fingerprint still matches; building one takes
# about 15 s. The templates are built on a display of the fixture's own, closed at the end.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

mkdir -p "$e2e_work"
for f in "$IDLEWICK_AGENT64" "$IDLEWICK_AGENT32" \
         "${e2e_helpers[@]/#/$IDLEWICK_HELPERS64/}" "$IDLEWICK_HELPERS64/recorder.exe" \
         "${e2e_helpers[@]/#/$IDLEWICK_HELPERS32/}" "$IDLEWICK_HELPERS32/recorder.exe"; do
  [ -f "$f" ] || e2e_fail "missing $f: run tools/build first"
done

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
    built+=("$bits")
  fi
done
if [ "${#built[@]}" -gt 0 ]; then
  # An earlier set-up that was killed may have left its display running.
  stop_display "$e2e_work"
  trap 'stop_display "$e2e_work"' EXIT
  start_display "$e2e_work"
  for bits in "${built[@]}"; do
    build_template "$bits" >"$e2e_work/template$bits.log" 2>&1 &
    pids+=($!)
  done
fi
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
for bits in "${built[@]}"; do cat "$e2e_work/template$bits.log"; done
[ "$failed" -eq 0 ] || e2e_fail "a template prefix could not be built"
for bits in 64 32; do
  template_current "$bits" || e2e_fail "the ${bits}-bit template does not match its fingerprint"
done
