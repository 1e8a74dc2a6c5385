# Shared by the end-to-end tests. Each test runs the real Windows programs in a Wine prefix of
# its own, copied from a template that the fixture (setup.sh) prepared, with its own
# wineserver, on an Xvfb display of its own (start_display). The harness boots that session
# before the test starts any program (boot_wine_session). A test of two computers adds a
# second prefix with a computer name of its own (add_computer). Every wait is a poll with a
# deadline, and a test ends its Wine sessions and its display even when it fails.
#
# The paths come from tests/e2e/CMakeLists.txt through the environment:
#   IDLEWICK_E2E_WORK                      where the templates and test folders live
#   IDLEWICK_AGENT64, IDLEWICK_AGENT32     the agent builds under test (dist/)
#   IDLEWICK_HELPERS64, IDLEWICK_HELPERS32 folders of the helper programs (helpers/)

set -euo pipefail

# The test's Wine programs start without address randomization (see tools/without-aslr):
# the script starts itself again through it, with its arguments.
[ -n "${IDLEWICK_ASLR_CHECKED:-}" ] ||
  exec "$(dirname "${BASH_SOURCE[0]}")/../../tools/without-aslr" bash "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine_session.sh"

e2e_work=${IDLEWICK_E2E_WORK:?"run the end-to-end tests through ctest (label e2e)"}

# Mono and Gecko would otherwise offer to install themselves; winemenubuilder would write
# menu entries into the host's home folder. HACK: Wine runs its builtin schtasks.exe and
# taskkill.exe for system32's files even when a different program has replaced them there;
# "n" runs the replacements, the recorders (see e2e_begin).
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;schtasks.exe,taskkill.exe=n"
export WINEDEBUG=${E2E_WINEDEBUG:--all}
unset WINESERVER WINELOADER WINEARCH

# The folder and program the agent is installed as in every test prefix. The blank in the
# path makes quoting faults visible.
readonly agent_win='C:\Program Files\Idlewick\idlewick.exe'
readonly probe_win='C:\idlewick-e2e\winprobe.exe'
readonly input_win='C:\idlewick-e2e\playinput.exe'
readonly fullscreen_win='C:\idlewick-e2e\fullscreen.exe'
readonly fullscreen_title='Idlewick full screen test'
# The helper programs each test prefix gets in C:\idlewick-e2e\ (recorder.exe goes beside the
# agent instead).
readonly e2e_helpers=(winprobe.exe playinput.exe fullscreen.exe closewatch.exe slowbrowser.exe
  usereventload.exe)
readonly about_title='Idlewick 2 - idle session agent for Windows'

e2e_say() { printf '%s %s\n' "$(date +%T.%3N)" "$*"; }

e2e_fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# poll SECONDS DESCRIPTION COMMAND...: runs COMMAND until it succeeds; fails the test when the
# deadline passes first. COMMAND runs five times a second at first, and once a second after
# five seconds: many conditions start a Wine program (probe), which costs about 75 ms of CPU,
# and a long wait checked five times a second would keep a core a quarter busy, for every
# test that waits so beside the others.
poll() {
  local seconds=$1 what=$2
  shift 2
  local started
  started=$(now_ms)
  local deadline=$((started + seconds * 1000)) slow_from=$((started + 5000)) now
  until "$@" >/dev/null; do
    now=$(now_ms)
    if [ "$now" -ge "$deadline" ]; then
      e2e_fail "timed out after ${seconds}s waiting for $what"
    fi
    if [ "$now" -lt "$slow_from" ]; then sleep 0.2; else sleep 1; fi
  done
}

# --- displays and templates, shared with setup.sh and cleanup.sh -----------------------------

readonly screen_size=(1280 1024)
# Where the display's pointer waits while the test runs (see start_display).
readonly pointer_corner=($((screen_size[0] - 1)) $((screen_size[1] - 1)))

pointer_in_corner() {
  [[ $(xdotool getmouselocation 2>/dev/null) == "x:${pointer_corner[0]} y:${pointer_corner[1]} "* ]]
}

# An Xvfb that start_display started: a pid alone could have been reused, and an ended process
# that nobody has collected yet keeps its pid but loses its command line.
is_our_xvfb() {
  [ -n "$1" ] && tr '\0' ' ' 2>/dev/null <"/proc/$1/cmdline" | grep '^Xvfb .*-displayfd' >/dev/null
}

xvfb_gone() { ! is_our_xvfb "$1"; }

# start_display FOLDER: starts an Xvfb whose display number, pid and log go to display.number,
# xvfb.pid and xvfb.log in FOLDER, and makes it $DISPLAY. Xvfb picks a free display number
# itself and reports it; it runs in a session of its own, so that no terminal signal meant for
# ctest reaches it, and so it is ended by stop_display, never by a signal to the test.
start_display() {
  local folder=$1
  rm -f "$folder/display.number"
  setsid Xvfb -displayfd 3 -screen 0 "${screen_size[0]}x${screen_size[1]}x24" -nolisten tcp \
    -noreset 3>"$folder/display.number" </dev/null >"$folder/xvfb.log" 2>&1 &
  echo $! >"$folder/xvfb.pid"
  poll 20 "Xvfb to report its display number" test -s "$folder/display.number"
  export DISPLAY=":$(tr -dc '0-9' <"$folder/display.number")"
  poll 10 "the display $DISPLAY to answer" xdpyinfo -display "$DISPLAY" >/dev/null 2>&1
  # Wine quirk: a window that appears under the display's pointer gets the pointer's entry as
  # a real mouse move (not marked injected), which an agent's hook counts as the user's. Xvfb
  # starts with the pointer in the middle, where the agent centres its windows. So the pointer
  # waits in the bottom-right corner, which only a full-screen window covers (see send_input
  # for what keeps it there).
  xdotool mousemove "${pointer_corner[@]}" || e2e_fail "could not move the pointer of $DISPLAY"
}

# stop_display FOLDER: ends the Xvfb that start_display started there, if it still runs.
stop_display() {
  local folder=$1 pid
  [ -f "$folder/xvfb.pid" ] || return 0
  pid=$(cat "$folder/xvfb.pid")
  if is_our_xvfb "$pid"; then
    kill "$pid"
    poll 10 "Xvfb to end" xvfb_gone "$pid"
  fi
  rm -f "$folder/xvfb.pid" "$folder/display.number"
}

template_dir() { echo "$e2e_work/template$1"; }

# What a template is built from and what it holds now: a template that differs from the
# fingerprint written when it was built (a file changed through a hard link, a new Wine) is
# built again.
template_fingerprint() {
  local dir=$1
  {
    echo "recipe 2: wineboot -i, ShowCrashDialog=0, Managed=N"
    wine --version
    find "$dir" -printf '%P\t%y\t%s\t%T@\t%m\t%l\n' | LC_ALL=C sort
  } | md5sum | cut -d' ' -f1
}

# Ends the Wine session of a prefix, if one runs, and waits until its server is gone.
end_wine_session() {
  session_booted[$1]=0
  end_wine "$1"
}

# unmount_under FOLDER: ends every file system mounted inside FOLDER (a test's FUSE share that a
# killed run left), so that removing the folder never reaches into one: first the processes that
# serve them (any with the mount point as an argument), which lets go of every call they hold,
# then the mounts.
unmount_under() {
  local point proc
  awk -v dir="$1/" 'index($2, dir) == 1 { print $2 }' /proc/mounts | sort -r |
    while read -r point; do
      for proc in /proc/[0-9]*; do
        if tr '\0' '\n' 2>/dev/null <"$proc/cmdline" | grep -xF -- "$point" >/dev/null; then
          kill -KILL "${proc#/proc/}" 2>/dev/null
        fi
      done
      umount -l "$point" 2>/dev/null || true
    done
}

# --- one test's prefix and session -----------------------------------------------------------

declare -a e2e_background=()
# Functions e2e_end runs first, in the order given (e2e_at_end), pass or fail.
declare -a e2e_end_steps=()
e2e_at_end() { e2e_end_steps+=("$1"); }
test_dir='' session_log='' schtasks_calls='' schtasks_trap_calls='' taskkill_calls='' wineboot_calls=''
# Every prefix of the test (e2e_end ends each one's session), and for each, whether its
# session is booted and the host name it boots under ('' for the machine's own).
declare -a e2e_prefixes=()
declare -A session_booted=() prefix_host=()

# What Wine prints on a program's stderr when the program faults (see assert_no_crash).
readonly fault_pattern='Unhandled|err:seh'

# e2e_begin 64|32 [NAME [HOST]]: a fresh prefix for this test, the agent and the helpers
# installed in it. NAME tells apart the runs of one script (default: the script's name); HOST
# gives the prefix a computer name of its own (see boot_wine_session).
e2e_begin() {
  local bits=$1
  test_name=${2:-$(basename "$0" .sh)}
  test_dir=$e2e_work/tests/$test_name
  e2e_say "test $test_name: begins"
  prefix_template=$(template_dir "$bits")

  [ -f "$prefix_template.fingerprint" ] ||
    e2e_fail "no template prefix $prefix_template: e2e.setup has not run"

  case $bits in
    64) agent_build=$IDLEWICK_AGENT64 helpers=$IDLEWICK_HELPERS64 ;;
    32) agent_build=$IDLEWICK_AGENT32 helpers=$IDLEWICK_HELPERS32 ;;
    *) e2e_fail "e2e_begin: unknown architecture $bits" ;;
  esac
  for f in "$agent_build" "$helpers/recorder.exe" "${e2e_helpers[@]/#/$helpers/}"; do
    [ -f "$f" ] || e2e_fail "missing $f: run tools/build"
  done

  # A previous run of this test may have been killed before it could clean up.
  local prefix
  for prefix in "$test_dir"/prefix*; do end_wine_session "$prefix"; done
  stop_display "$test_dir"
  unmount_under "$test_dir"
  rm -rf "$test_dir"
  mkdir -p "$test_dir"

  trap e2e_end EXIT
  trap 'exit 130' INT TERM HUP
  user_name=$(id -un)
  # A display of the test's own: no other test's window can take its focus, cover what it
  # photographs or move its pointer, so the tests may run side by side.
  start_display "$test_dir"
  add_prefix "$test_dir/prefix" "${3:-}"
}

# add_computer NAME HOST: a second computer for the test, the prefix prefix-NAME in the test
# folder, installed and booted like the first, under the host name HOST. It becomes the
# current prefix; use_prefix switches between them.
add_computer() { add_prefix "$test_dir/prefix-$1" "$2"; }

add_prefix() {
  export WINEPREFIX=$1
  e2e_prefixes+=("$WINEPREFIX")
  prefix_host[$WINEPREFIX]=$2

  # Hard links make the copy instant. Wine replaces the registry files by renaming new ones
  # over them, but they are copied for real anyway, with the files a program could rewrite in
  # place, so that nothing a test does reaches the template.
  local template=$prefix_template f
  cp -al "$template" "$WINEPREFIX"
  for f in "$template"/*.reg "$template"/.update-timestamp "$template"/drive_c/windows/*.ini; do
    [ -f "$f" ] && cp --remove-destination -p "$f" "$WINEPREFIX/${f#"$template"/}"
  done
  rm -f "$WINEPREFIX/wineserver"

  [ -d "$WINEPREFIX/drive_c/users/$user_name" ] ||
    e2e_fail "the prefix has no profile for $user_name: $(ls "$WINEPREFIX/drive_c/users")"
  use_prefix "$WINEPREFIX"
  mkdir -p "$agent_dir" "$WINEPREFIX/drive_c/idlewick-e2e"
  cp "$agent_build" "$agent_dir/idlewick.exe"
  # The agent starts schtasks.exe by its full path in the system folder (for the 32-bit prefix
  # that is its only, 32-bit system32). The recorder replaces it there and writes each
  # parameter string to schtasks.calls beside itself. The prefix's file is a hard link into the
  # template, so it is removed first, never written through.
  local system32=$WINEPREFIX/drive_c/windows/system32
  rm -f "$system32/schtasks.exe" "$system32/taskkill.exe"
  cp "$helpers/recorder.exe" "$system32/schtasks.exe"
  # taskkill.exe the same way: what the agent asks to end is recorded, nothing is ended.
  cp "$helpers/recorder.exe" "$system32/taskkill.exe"
  # A second recorder beside the agent is a trap: the search order for a bare program name
  # looks in the program's own folder first, so a record here means the agent used it.
  cp "$helpers/recorder.exe" "$agent_dir/schtasks.exe"
  cp "${e2e_helpers[@]/#/$helpers/}" "$WINEPREFIX/drive_c/idlewick-e2e/"

  e2e_say "test $test_name: prefix $WINEPREFIX${2:+ (computer $2)} on display $DISPLAY"
  boot_wine_session
}

# use_prefix PREFIX: makes one of the test's prefixes the current one: the programs started
# from now on run there, and session_log, agent_dir and the recorders' files are its own.
use_prefix() {
  export WINEPREFIX=$1
  session_log=$WINEPREFIX/drive_c/users/$user_name/AppData/Local/Idlewick2/Session.log
  agent_dir="$WINEPREFIX/drive_c/Program Files/Idlewick"
  schtasks_calls=$WINEPREFIX/drive_c/windows/system32/schtasks.calls
  taskkill_calls=$WINEPREFIX/drive_c/windows/system32/taskkill.calls
  schtasks_trap_calls=$agent_dir/schtasks.calls
  wineboot_calls=$WINEPREFIX/drive_c/windows/system32/wineboot.calls
}

# record_logoffs: the recorder takes the place of the current prefix's system32\wineboot.exe,
# which ExitWindowsEx starts for a logoff ("--end-session"), so that the requests are written
# to $wineboot_calls and nothing ends the session for real. The prefix's file is a hard link
# into the template, so it is removed first, never written through. Wine still runs its
# builtin wineboot, so the session can boot again, except for programs started with
# WINEDLLOVERRIDES=$logoff_overrides.
readonly logoff_overrides="$WINEDLLOVERRIDES;wineboot.exe=n"
record_logoffs() {
  rm -f "$WINEPREFIX/drive_c/windows/system32/wineboot.exe"
  cp "$helpers/recorder.exe" "$WINEPREFIX/drive_c/windows/system32/wineboot.exe"
}

# share_sessions_with_other: drive S: of the current prefix is the test's folder share/, whose
# Sessions folder ($folder) holds a live session of this user on the computer OTHERPC, started
# an hour ago, so the oldest one ($other, its file name).
share_sessions_with_other() {
  share=$test_dir/share
  folder=$share/Sessions
  mkdir -p "$folder"
  ln -s "$share" "$WINEPREFIX/dosdevices/s:"
  other=_$user_name.$(date -d '1 hour ago' +%Y%m%d%H%M%S).OTHERPC
  touch "$folder/$other"
}

# boot_wine_session: starts the current prefix's Wine session, alone, before any program under
# test; a test that ends the session itself (end_wine_session) calls it again before it starts
# the next program.
#
# Whichever Wine process comes first starts the session's server, its services (services.exe,
# winedevice.exe, plugplay.exe...) and later its desktop process (explorer.exe /desktop), and
# they all inherit that process's stderr. Were that the agent, a fault of Wine's own would show
# as the agent's (winedevice.exe can fault in a fresh prefix when it calls IoCreateDevice before
# the plug-and-play manager exists, a start-up race of Debian's Wine 8); and two programs
# started at once would both try to start the server, and the loser would exit. So one wineboot
# starts the server and the services, and one probe that asks for the desktop window starts
# the desktop process, with their output kept in boot.out and boot.err of the test folder.
# The server is made persistent: by default it ends a few seconds after the last program, and
# the next program would start the whole session again in its own name.
#
# A prefix with a host name of its own boots in a UTS namespace (unshare -u) that has that
# host name: wineboot stores the host name it sees as the computer name in the prefix's
# registry, where every later program of the session reads it.
boot_wine_session() {
  [ -e "$WINEPREFIX/wineserver" ] &&
    e2e_fail "boot_wine_session: the Wine session of $WINEPREFIX already runs (end_wine_session first)"
  local host=${prefix_host[$WINEPREFIX]:-} in_host=()
  [ -n "$host" ] && in_host=(unshare -u sh -c 'hostname "$0" && exec "$@"' "$host")
  e2e_say "booting the Wine session${host:+ of computer $host}"
  boot_step "${in_host[@]}" timeout 30 wineserver -p
  boot_step "${in_host[@]}" timeout 120 wineboot
  boot_step "${in_host[@]}" timeout 60 wine "$probe_win" desktop
  session_booted[$WINEPREFIX]=1
}

# display_scaling_at DPI: the current prefix's session at the display scaling of DPI dots per
# inch (96 is 100 %), which the session reads when its server starts: so it starts again.
display_scaling_at() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f /reg:64 \
    >/dev/null 2>&1 || e2e_fail "could not set LogPixels"
  end_wine_session "$WINEPREFIX"
  boot_wine_session
}

boot_step() {
  local rc=0
  "$@" >>"$test_dir/boot.out" 2>>"$test_dir/boot.err" || rc=$?
  [ "$rc" -eq 0 ] ||
    e2e_fail "Wine could not boot the test's session: \"$*\" ended with exit code $rc (see $test_dir/boot.err)"
}

# A fault in the session's own Wine processes (boot.err) is Wine's, not the program's under
# test, and is reported as a warning, never as the test's failure. Failing the test for it
# would make the suite fail now and then for a defect outside this project that no change here
# can mend; whereas a fault that does matter to a test (a service that the agent needs is gone)
# makes that test's own checks fail, and this warning, printed beside them, names the cause.
warn_of_wine_faults() {
  [ -f "$test_dir/boot.err" ] || return 0
  if grep -E "$fault_pattern" "$test_dir/boot.err" >/dev/null; then
    echo "WARNING: a process of the Wine session itself, not a program under test, reported a fault:"
    grep -E "$fault_pattern" "$test_dir/boot.err" | head -n 10
    echo "WARNING: the session's whole output is kept in $test_dir/boot.err"
  fi
}

e2e_end() {
  local status=$?
  trap - EXIT
  set +e
  local step
  for step in "${e2e_end_steps[@]}"; do "$step"; done
  local prefix
  for prefix in "${e2e_prefixes[@]}"; do end_wine_session "$prefix"; done
  # With their server gone the Wine processes end; their shells then write the exit codes.
  local pid deadline=$(($(now_ms) + 10000))
  for pid in "${e2e_background[@]}"; do
    while kill -0 "$pid" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
  done
  warn_of_wine_faults
  stop_display "$test_dir"
  if [ "$status" -eq 0 ]; then
    rm -rf "${e2e_prefixes[@]}"
    e2e_say "test $test_name: passed"
  else
    local f
    for f in "$test_dir"/*.out "$test_dir"/*.err; do
      [ -s "$f" ] && { echo "--- $f"; tail -n 40 "$f"; }
    done
    for prefix in "${e2e_prefixes[@]}"; do
      use_prefix "$prefix"
      [ "${#e2e_prefixes[@]}" -gt 1 ] && echo "--- in ${prefix##*/}:"
      [ -f "$session_log" ] && { echo "--- Session.log"; cat -A "$session_log"; }
      [ -f "$schtasks_calls" ] && { echo "--- schtasks.calls"; cat -A "$schtasks_calls"; }
      [ -f "$schtasks_trap_calls" ] &&
        { echo "--- schtasks.calls beside the agent"; cat -A "$schtasks_trap_calls"; }
    done
    echo "test $test_name failed; its prefixes and output are kept in $test_dir"
  fi
  exit "$status"
}

# start_program LABEL WINDOWS-PATH ARGUMENTS...: starts a Windows program in the background;
# its output goes to LABEL.out and LABEL.err and its exit code, when it ends, to LABEL.rc.
start_program() {
  local label=$1 program=$2
  shift 2
  [ "${session_booted[$WINEPREFIX]:-0}" -eq 1 ] ||
    e2e_fail "start_program $label: the Wine session is not booted (boot_wine_session after end_wine_session)"
  rm -f "$test_dir/$label.rc"
  (
    set +e
    wine "$program" "$@" >"$test_dir/$label.out" 2>"$test_dir/$label.err"
    echo $? >"$test_dir/$label.rc.new"
    mv "$test_dir/$label.rc.new" "$test_dir/$label.rc"
  ) &
  e2e_background+=($!)
  e2e_say "started $label: $program $*"
}

start_agent() {
  local label=$1
  shift
  start_program "$label" "$agent_win" "$@"
}

has_ended() { [ -f "$test_dir/$1.rc" ]; }

# wait_exit LABEL SECONDS: waits for the program to end and prints its exit code.
wait_exit() {
  poll "$2" "$1 to end" has_ended "$1"
  cat "$test_dir/$1.rc"
}

assert_running() {
  has_ended "$1" && e2e_fail "$1 ended (exit code $(cat "$test_dir/$1.rc")) but should still run"
  return 0
}

# A crash prints "Unhandled exception" or "Unhandled page fault" on the program's stderr (the
# templates send crash reports there instead of showing a dialog). A fault in a window
# procedure that Wine catches and ignores shows only with WINEDEBUG=err+seh.
assert_no_crash() {
  local label=$1
  if grep -E "$fault_pattern" "$test_dir/$label.err" >&2; then
    e2e_fail "$label reported a fault on its stderr"
  fi
}

# photograph TITLE FILE: the top-level window of that title as the user sees it, frame and all,
# into $IDLEWICK_E2E_WORK/screenshots/FILE.
photograph() {
  local shots=$e2e_work/screenshots left top right bottom
  mkdir -p "$shots"
  IFS=$'\t' read -r _ left top right bottom <<<"$(probe rect "$1")"
  import -display "$DISPLAY" -window root -crop "$((right - left))x$((bottom - top))+$left+$top" \
    +repage "$shots/$2" 2>>"$test_dir/import.err" ||
    e2e_fail "could not photograph the window \"$1\": $(tail -n 1 "$test_dir/import.err")"
  # A box that was not drawn yet would be one or two colours.
  [ "$(identify -format %k "$shots/$2")" -gt 16 ] || e2e_fail "the photograph $shots/$2 is nearly blank"
  e2e_say "photograph: $shots/$2"
}

# assert_countdown_layout WINDOW DPI WHAT: the window has the shape that the idle warning and
# the rest-break suggestion share: 402 x 180 client; panel (0, 3) 402 x 174; picture (15, 15)
# 48 x 48, text (72, 6) 315 x 126 and bar (15, 135) 372 x 24 inside the panel; at 144 dpi each
# times 1.5, halves rounding to even. WHAT names the window in a failure.
assert_countdown_layout() {
  local window=$1 dpi=$2 what=$3 sizes expected
  case $dpi in
    96) sizes=(402 180 0 3 402 174 15 15 48 48 72 6 315 126 15 135 372 24) ;;
    144) sizes=(603 270 0 4 603 261 22 22 72 72 108 9 472 189 22 202 558 36) ;;
    *) e2e_fail "no layout known for $dpi dpi" ;;
  esac
  expected=$(printf 'client\t%s\t%s\n' "${sizes[@]:0:2}"
    printf 'IdlewickPanel\t%s\t%s\t%s\t%s\n' "${sizes[@]:2:4}"
    printf 'IdlewickPicture\t%s\t%s\t%s\t%s\n' "${sizes[@]:6:4}"
    printf 'Static\t%s\t%s\t%s\t%s\n' "${sizes[@]:10:4}"
    printf 'msctls_progress32\t%s\t%s\t%s\t%s\n' "${sizes[@]:14:4}")
  assert_geometry "$window" "$what's layout at $dpi dpi" "$expected"
}

# assert_geometry WINDOW WHAT EXPECTED: the window's client size and its controls' places, as
# "probe geometry" prints them, are EXPECTED. Class names compare in any letter case: Wine
# reports some in capitals. WHAT names the layout in a failure.
assert_geometry() {
  local window=$1 what=$2 capitals='BEGIN { OFS = "\t" } { $1 = toupper($1); print }' expected actual
  expected=$(awk -F'\t' "$capitals" <<<"$3")
  # No window, no lines: the diff then shows every expected line missing.
  actual=$(probe geometry "$window" | awk -F'\t' "$capitals") || true
  [ "$actual" = "$expected" ] || {
    diff <(echo "$expected") <(echo "$actual") | cat -A >&2 || true
    e2e_fail "$what differs (diff above: < expected, > actual)"
  }
}

# probe COMMAND TITLE: runs winprobe inside the test's Wine session (see helpers/winprobe.c).
probe() { timeout 60 wine "$probe_win" "$@" 2>>"$test_dir/probe.err"; }

# send_message TITLE MESSAGE WPARAM LPARAM: sends the message to the first top-level window
# titled TITLE and prints what its window procedure returned, as a signed decimal number.
# Numbers are decimal or 0x hexadecimal, WPARAM and LPARAM as wide as a pointer of the probe:
# a 64-bit test prefix runs the 64-bit probe. Its status is 1 when there is no such window and
# 3 when the message could not be sent within 10 s.
send_message() { probe send "$@"; }

# send_input EVENT...: plays the events with one SendInput call (see helpers/playinput.c), e.g.
#   send_input key:0x41:down key:0x41:up move:100:200 button:left:down button:left:up
#   send_input extra:0xFF515780 move:300:300
# The test fails when SendInput does not accept every event. The session's low-level hooks see
# each event, marked injected.
# Wine quirks: while a low-level mouse hook runs in the session (the agent's), a move changes
# only the session's cursor, and GetCursorPos in another program soon reports the display's
# pointer again: observe moves through a hook, not through the cursor. With no hook, Wine also
# moves the display's pointer out of its corner, where a window that appears under it gets a
# real mouse move (see start_display): so mouse moves are for tests whose agent runs, and the
# test fails if the pointer moved.
send_input() {
  local rc=0
  timeout 60 wine "$input_win" "$@" 2>>"$test_dir/input.err" || rc=$?
  [ "$rc" -eq 0 ] ||
    e2e_fail "SendInput did not play \"$*\" (exit code $rc): $(tail -n 1 "$test_dir/input.err")"
  pointer_in_corner ||
    e2e_fail "SendInput moved the display's pointer: \"$*\" was sent while no low-level mouse hook ran in the session"
}

# start_fullscreen [almost]: starts the full-screen window (label "fullscreen"), one pixel
# narrower than the monitor with "almost", and waits until it is shown and in the foreground.
# Wine quirk: the full window appears under the display's pointer (in the bottom-right corner,
# see start_display), and Wine reports that as one real mouse move, not marked injected, to that
# corner; the narrower one leaves the corner's pixel free and brings no such move. A test of
# idle time measures it from after the window is shown.
start_fullscreen() {
  start_program fullscreen "$fullscreen_win" "$@"
  poll 30 "the window \"$fullscreen_title\" in the foreground" fullscreen_in_front
}

fullscreen_in_front() { [[ $(probe foreground) == *$'\t'"$fullscreen_title" ]]; }

# assert_one_window TITLE VISIBLE: exactly one top-level window of the session has the title,
# and it is shown (1) or hidden (0).
assert_one_window() {
  local windows pattern=$'^[^\t\n]+\t'"$2"'$'
  windows=$(probe window "$1") || true
  [[ $windows =~ $pattern ]] ||
    e2e_fail "expected one $([ "$2" = 1 ] && echo visible || echo hidden) window titled \"$1\", found: ${windows:-none}"
}

# complete_lines FILE: the number of lines in FILE that have their line end.
complete_lines() {
  if [ -f "$1" ]; then tr -dc '\n' <"$1" | wc -c; else echo 0; fi
}

has_lines() { [ "$(complete_lines "$1")" -ge "$2" ]; }

# read_bytes VARIABLE FILE: the exact content of FILE, final line ends included (a command
# substitution would drop them).
read_bytes() {
  local content
  content=$(cat "$2" && echo x)
  printf -v "$1" '%s' "${content%x}"
}

# file_is FILE CONTENT: FILE holds exactly CONTENT.
file_is() {
  local bytes
  read_bytes bytes "$1"
  [ "$bytes" = "$2" ]
}

# Processes of this test's Wine session, as "pid<TAB>command line".
session_processes() {
  local dir pid
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    if tr '\0' '\n' 2>/dev/null <"$dir/environ" | grep -xF "WINEPREFIX=$WINEPREFIX" >/dev/null; then
      printf '%s\t%s\n' "$pid" "$(tr '\0' ' ' 2>/dev/null <"$dir/cmdline")"
    fi
  done
}

# True while any schtasks.exe (the recorder) of this session runs: once none does, every line
# the agent's calls will write is in the record. While Wine starts a process its command line
# begins with the loader, so the program is looked for in every word.
schtasks_running() {
  session_processes | cut -f2 | grep -iE '(^|[ \\/])schtasks\.exe( |$)' >/dev/null
}

schtasks_settled() { ! schtasks_running; }

# The agent refreshes its task on a worker thread, so its two calls may come after its event
# window: true once both are recorded (by the system folder's stand-in, or by the trap beside
# the agent) and no schtasks.exe runs any more.
schtasks_recorded() {
  [ $(($(complete_lines "$schtasks_calls") + $(complete_lines "$schtasks_trap_calls"))) -ge 2 ] &&
    schtasks_settled
}

# visible_x_windows TITLE: ids of the mapped X windows titled exactly TITLE that belong to this
# test's current Wine session (the other computer of a test shares its display).
visible_x_windows() {
  local pattern id pid
  pattern="^$(printf '%s' "$1" | sed -e 's/[][\.*^$+?(){}|/]/\\&/g')\$"
  for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
    pid=$(xdotool getwindowpid "$id" 2>/dev/null) || continue
    if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -xF "WINEPREFIX=$WINEPREFIX" >/dev/null; then
      echo "$id"
    fi
  done
}

has_visible_x_window() { [ -n "$(visible_x_windows "$1")" ]; }

# What the agent writes first, with its CR LFs: the start line, then the settings summary as
# one entry (its own lines each end in CR LF, and the entry adds one more).
readonly stamp_pattern='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}'
readonly started_log_pattern="^($stamp_pattern) // Idlewick started //"$'\r\n'"$stamp_pattern User"$'\t'"[^"$'\r\n'"]*"$'\r\n'"([^"$'\r\n'"]*"$'\r\n'")*WorkingPeriod"$'\t'"-?[0-9]+"$'\r\n\r\n'"\$"

# assert_started_log FILE EARLIEST LATEST: FILE holds exactly one start line and the settings
# summary after it, in UTF-8 without a byte order mark, the start stamped between the two local
# times ("yyyy-mm-dd hh:ii:ss").
assert_started_log() {
  local file=$1 earliest=$2 latest=$3 bytes
  [ -f "$file" ] || e2e_fail "no $file"
  read_bytes bytes "$file"
  [[ $bytes == $'\xef\xbb\xbf'* ]] && e2e_fail "$file starts with a byte order mark"
  [[ $bytes =~ $started_log_pattern ]] ||
    e2e_fail "$file is not one start line and the settings summary with CR LF: $(printf '%s' "$bytes" | od -c | head -8)"
  local stamp=${BASH_REMATCH[1]}
  date -d "$stamp" >/dev/null 2>&1 || e2e_fail "the time stamp $stamp is not a valid date and time"
  if [[ $stamp < $earliest || $stamp > $latest ]]; then
    e2e_fail "the time stamp $stamp is not between $earliest and $latest (local time)"
  fi
}

# summary_value FILE KEY: the value of KEY in the last settings summary of FILE.
summary_value() {
  tr -d '\r' <"$1" | sed -E "s/^$stamp_pattern //" |
    awk -F'\t' -v key="$2" '$1 == key { value = $2 } END { print value }'
}

local_now() { date '+%Y-%m-%d %H:%M:%S'; }

# agent_lines: the texts of Session.log's lines after the last settings summary, without their
# time stamps, one a line.
agent_lines() {
  # Spelled out for awks without interval expressions.
  local stamp='^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] '
  tr -d '\r' <"$session_log" | awk -v stamp="$stamp" '
    $0 ~ stamp && substr($0, 21, 5) == "User\t" { n = 0; next }
    $0 ~ stamp { lines[++n] = substr($0, 21) }
    END { for (i = 1; i <= n; ++i) print lines[i] }'
}

# assert_agent_lines EXPECTED: the agent's lines after the last settings summary are exactly
# EXPECTED (newline-separated); otherwise the test fails with a diff.
assert_agent_lines() {
  local actual
  actual=$(agent_lines)
  if [ "$actual" != "$1" ]; then
    diff <(echo "$1") <(echo "$actual") >&2 || true
    e2e_fail "the agent's lines differ from the expected ones (diff above: < expected, > actual)"
  fi
}

# stamped_line TEXT: the time stamp of the last line of Session.log whose text is TEXT, as
# seconds since 1970; fails when there is none.
stamped_line() {
  local stamp
  stamp=$(tr -d '\r' <"$session_log" | awk -v text="$1" 'substr($0, 21) == text { s = substr($0, 1, 19) } END { print s }')
  [ -n "$stamp" ] && date -d "$stamp" +%s
}

has_agent_line() { agent_lines | grep -xF -- "$1" >/dev/null; }

# idle_status: the idle seconds that the log window's status line shows ("Idle: N").
idle_status() {
  local children
  children=$(probe children Log) || return 1
  awk -F'\t' 'tolower($1) == "static" && $2 ~ /^Idle: [0-9]+$/ { sub(/^Idle: /, "", $2); print $2 }' <<<"$children"
}

idle_at_least() { local n; n=$(idle_status) && [ -n "$n" ] && [ "$n" -ge "$1" ]; }
idle_at_most() { local n; n=$(idle_status) && [ -n "$n" ] && [ "$n" -le "$1" ]; }

# wait_for_agent LABEL: waits for the agent's hidden event window. The agent makes it after its
# start line and its settings summary, just before its message loop.
wait_for_agent() { poll 60 "$1's event window" probe window Idlewick; }

# start_agent_logged LABEL ARGUMENTS...: starts an agent, waits until it is in its message loop,
# and checks that Session.log holds its start line, stamped meanwhile, and the settings summary.
start_agent_logged() {
  local earliest latest
  earliest=$(local_now)
  start_agent "$@"
  wait_for_agent "$1"
  latest=$(local_now)
  assert_started_log "$session_log" "$earliest" "$latest"
}

# assert_user_events FILE LINE...: FILE, a UserEvents.log, holds exactly one line per LINE
# ("EVENT<TAB>COMPUTER"), in this order, each in UTF-8 as "yyyy-mm-dd hh:mm:ss<TAB>EVENT<TAB>
# COMPUTER<TAB>user" with CR LF. The time stamps are left in user_event_stamps.
declare -a user_event_stamps=()
assert_user_events() {
  local file=$1 bytes rest line expected='' actual=''
  shift
  [ -f "$file" ] || e2e_fail "no $file"
  for line; do expected+="$line"$'\t'"$user_name"$'\r\n'; done
  read_bytes bytes "$file"
  rest=$bytes
  user_event_stamps=()
  while [ -n "$rest" ]; do
    line=${rest%%$'\r\n'*}
    [ "$line" != "$rest" ] || e2e_fail "$file ends in a line without CR LF: $(printf '%s' "$line" | od -c | head -4)"
    rest=${rest#*$'\r\n'}
    [[ $line =~ ^$stamp_pattern$'\t' ]] && date -d "${line:0:19}" >/dev/null 2>&1 ||
      e2e_fail "a line of $file does not begin with a valid time stamp and a TAB: $(printf '%s' "$line" | od -c | head -4)"
    user_event_stamps+=("${line:0:19}")
    actual+=${line:20}$'\r\n'
  done
  [ "$actual" = "$expected" ] || {
    diff <(printf '%s' "$expected" | cat -A) <(printf '%s' "$actual" | cat -A) >&2 || true
    e2e_fail "$file does not hold the expected events (diff above, stamps left out: < expected, > actual)"
  }
}
