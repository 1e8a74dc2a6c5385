#!/usr/bin/env bash
# Before a logoff ends the session, the agent's logoff tasks ask every visible, titled window of
# other programs to close, as a user would from its system menu: SC_CLOSE by send, and a window
# still visible after that gets SC_CLOSE and WM_CLOSE by post. A window titled "Start",
# untitled windows and hidden windows get nothing (helpers/closewatch.c records what each of its
# windows receives).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

start_program watch 'C:\idlewick-e2e\closewatch.exe'
poll 30 "the watched windows" probe window "Unsaved work"
watch_log=$WINEPREFIX/drive_c/idlewick-e2e/closewatch.log

start_agent_logged agent
send_message Idlewick 0x11 0 0x80000000 >/dev/null || e2e_fail "the agent does not answer"
rc=$(wait_exit agent 30)
[ "$rc" -eq 0 ] || e2e_fail "the agent ended with exit code $rc after the logoff query, not 0"
assert_no_crash agent

expected=$'Unsaved work\tsent\tSC_CLOSE\nUnsaved work\tposted\tSC_CLOSE\nUnsaved work\tposted\tWM_CLOSE'
poll 10 "the three close requests" has_lines "$watch_log" 3
sleep 1  # anything more would have come by now
actual=$(cat "$watch_log")
[ "$actual" = "$expected" ] || {
  diff <(echo "$expected") <(echo "$actual") | cat -A >&2 || true
  e2e_fail "the windows were asked to close otherwise (diff above: < expected, > actual)"
}
assert_running watch
