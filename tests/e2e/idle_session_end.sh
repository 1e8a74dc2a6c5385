#!/usr/bin/env bash
# An idle Logoff, Restart or Shutdown level of one minute ends the agent by itself, with exit
# code 0, after its documented lines. Under Wine InitiateShutdownW is not implemented, so a
# restart or shutdown falls back to a logoff with its log line. ExitWindowsEx starts the system
# folder's wineboot.exe, which a recorder replaces here once the session is booted, so that the
# requests are recorded and nothing ends the session for real: a logoff asks for
# "--end-session", a forced one (ForceQuit at exit) for "--kill" instead.
#   idle_session_end.sh logoff|restart|shutdown [forcequit]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
action=$1 force_quit=0
[ "${2:-}" = forcequit ] && force_quit=1
e2e_begin 64 "idle_${action}$([ "$force_quit" = 1 ] && echo _forcequit)"

case $action in
  logoff) code=5 lines=$'Idle Action 1: Logoff' ;;
  restart) code=6 lines=$'Idle Action 1: Restart\nRestart failed, start logoff' ;;
  shutdown) code=7 lines=$'Idle Action 1: Shutdown\nShutdown failed, start logoff' ;;
  *) e2e_fail "unknown action $action" ;;
esac

printf '%s\r\n' '[General]' "ForceQuit=$force_quit" '[IdleActions]' EnableIdleActions=1 \
  IdleTime1=1 "IdleAction1=$code" >"$agent_dir/Idlewick2.ini"
record_logoffs
export WINEDLLOVERRIDES=$logoff_overrides

start_agent_logged agent
rc=$(wait_exit agent 100)
[ "$rc" -eq 0 ] || e2e_fail "the agent ended with exit code $rc, not 0"
assert_no_crash agent

# The end-session query may or may not reach the agent before its loop has ended: only the
# lines up to the request are fixed.
[ "$(agent_lines | head -n "$(wc -l <<<"$lines")")" = "$lines" ] ||
  e2e_fail "the agent's lines are not the documented ones: $(agent_lines)"
poll 10 "the logoff requests to be recorded" has_lines "$wineboot_calls" $((1 + force_quit))
e2e_say "wineboot was asked for: $(tr '\n' '|' <"$wineboot_calls")"
# Wine starts a wineboot for each request without waiting, so the two recorders may write in
# either order; the order of the requests themselves is the unit tests' business.
plain=$(grep -c -- '--end-session' "$wineboot_calls" || true)
forced=$(grep -c -- '--kill' "$wineboot_calls" || true)
[ "$plain" -eq 1 ] && [ "$forced" -eq "$force_quit" ] &&
  [ "$(complete_lines "$wineboot_calls")" -eq $((1 + force_quit)) ] ||
  e2e_fail "expected one plain logoff request$([ "$force_quit" = 1 ] && echo " and one forced"): $(cat "$wineboot_calls")"
