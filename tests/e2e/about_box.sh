#!/usr/bin/env bash
# "/?" shows the about box and ends with exit code 0 once it is closed, without a log line.
# While an agent runs, "/?" ends at once with exit code 0 and shows nothing.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

# --- alone ---------------------------------------------------------------------------------
start_agent about '/?'
poll 60 "the about box on the display" has_visible_x_window "$about_title"
[ "$(probe window "$about_title")" = $'#32770\t1' ] ||
  e2e_fail "the window titled \"$about_title\" is not one visible message box: $(probe window "$about_title")"
children=$(probe children "$about_title")
grep -xF $'Button\tOK' <<<"$children" >/dev/null ||
  e2e_fail "the about box has no OK button: $children"
# The box waits for the user.
assert_running about
[ -e "$session_log" ] && e2e_fail "\"/?\" wrote a session log: $(cat -A "$session_log")"

probe close "$about_title"
rc=$(wait_exit about 30)
[ "$rc" -eq 0 ] || e2e_fail "\"/?\" ended with exit code $rc after its box was closed, not 0"
[ -e "$session_log" ] && e2e_fail "\"/?\" wrote a session log: $(cat -A "$session_log")"
assert_no_crash about

# --- while an agent runs -----------------------------------------------------------------
start_agent agent
wait_for_agent agent
read_bytes log_before "$session_log"

start_agent second_about '/?'
# An instance that showed its box would wait for a click and never end by itself.
rc=$(wait_exit second_about 20)
[ "$rc" -eq 0 ] || e2e_fail "\"/?\" beside a running agent ended with exit code $rc, not 0"
if probe window "$about_title" >/dev/null; then
  e2e_fail "a window titled \"$about_title\" exists"
fi
file_is "$session_log" "$log_before" ||
  e2e_fail "\"/?\" beside a running agent wrote to Session.log: $(cat -A "$session_log")"
assert_running agent
assert_no_crash agent
assert_no_crash second_about
