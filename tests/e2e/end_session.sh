#!/usr/bin/env bash
# wineboot --end-session (WM_QUERYENDSESSION, then WM_ENDSESSION) ends the agent's session
# without a fault: no exception on its stderr, not even one that Wine catches in a window
# procedure and only reports on the err:seh channel, and the agent ends with exit code 0.
here=$(cd "$(dirname "$0")" && pwd)
export E2E_WINEDEBUG=-all,err+seh
source "$here/lib.sh"
e2e_begin 64

start_agent agent /log
wait_for_agent agent
poll 30 "the Log window" probe window Log
read_bytes log_before "$session_log"

# wineboot's exit status also depends on Wine's own processes, so it is only reported.
set +e
WINEDEBUG=-all timeout 120 wineboot --end-session >"$test_dir/wineboot.out" 2>&1
wineboot_rc=$?
set -e
e2e_say "wineboot --end-session ended with exit code $wineboot_rc"
[ "$wineboot_rc" -eq 124 ] && e2e_fail "wineboot --end-session did not end within 120 s"

# A fault that Wine catches leaves the agent running: look for one while waiting for the end.
ended_or_faulted() { has_ended agent || grep -E 'Unhandled|err:seh' "$test_dir/agent.err"; }
poll 60 "the agent to end" ended_or_faulted
assert_no_crash agent
rc=$(wait_exit agent 1)
[ "$rc" -eq 0 ] || e2e_fail "the agent ended with exit code $rc after the session ended, not 0"
# Whatever the agent logs when the session ends comes after the untouched start line.
read_bytes log_after "$session_log"
[[ $log_after == "$log_before"* ]] ||
  e2e_fail "Session.log lost its start line: $(cat -A "$session_log")"
