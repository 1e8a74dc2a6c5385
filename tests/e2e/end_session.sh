#!/usr/bin/env bash
# wineboot --end-session asks the agent's windows whether the session may end (WM_QUERYENDSESSION
# with lParam 0, a shutdown). The agent logs the query, holds the end back and answers 0; Wine
# then cancels the end (WM_ENDSESSION with wParam 0) and, having been refused, kills nothing.
# So whatever follows is the agent's own doing: either it has left its loop before the cancel
# arrived and ended with exit code 0, or the cancel kept it running, and then it must still
# answer: a logoff query ends it, by itself, with exit code 0. A kill never writes the lines.
here=$(cd "$(dirname "$0")" && pwd)
export E2E_WINEDEBUG=-all,err+seh
source "$here/lib.sh"
e2e_begin 64

start_agent_logged agent /log
poll 30 "the Log window" probe window Log

# wineboot's exit status also depends on Wine's own processes, so it is only reported.
set +e
WINEDEBUG=-all timeout 120 wineboot --end-session >"$test_dir/wineboot.out" 2>&1
wineboot_rc=$?
set -e
e2e_say "wineboot --end-session ended with exit code $wineboot_rc"
[ "$wineboot_rc" -eq 124 ] && e2e_fail "wineboot --end-session did not end within 120 s"

expected_query=$'QUERYENDSESSION_SHUTDOWN: 0 0\nRestart or Shutdown'
[ "$(agent_lines | head -n 2)" = "$expected_query" ] ||
  e2e_fail "the agent did not log the end-session query as its own first lines: $(agent_lines)"
assert_no_crash agent

if has_ended agent; then
  e2e_say "the agent left its loop before the cancel arrived"
else
  e2e_say "the cancel kept the agent running; a logoff query must still end it"
  assert_one_window Idlewick 0
  send_message Idlewick 0x11 0 0x80000000 >/dev/null || e2e_fail "the agent no longer answers"
  has_agent_line "QUERYENDSESSION_LOGOFF: 0 2147483648" ||
    e2e_fail "the agent did not log the logoff query: $(agent_lines)"
fi
rc=$(wait_exit agent 30)
[ "$rc" -eq 0 ] || e2e_fail "the agent ended with exit code $rc, not 0"
assert_no_crash agent
