#!/usr/bin/env bash
# Restart Manager closing the agent alone, as an installer does before it replaces
# idlewick.exe (ENDSESSION_CLOSEAPP, 0x1, without the logoff flag): the query is answered 1,
# the agent goes on until the end message, then ends by itself with exit code 0, having
# cleaned nothing, although Cleanup and ForceQuit are on: the user's session goes on.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

profile=$WINEPREFIX/drive_c/users/$user_name
marker=$profile/AppData/Local/Idlewick2/Cleanup.dat
printf '%s\r\n' '[General]' Cleanup=1 ForceQuit=1 >"$agent_dir/Idlewick2.ini"
record_logoffs
export WINEDLLOVERRIDES=$logoff_overrides

# The start-up cleanup runs first (its marker is missing), so its line may come before the
# agent's window; the user's work comes after it.
start_agent agent
wait_for_agent agent
poll 30 "the start-up cleanup's marker" test -f "$marker"
mkdir -p "$profile/Temp"
echo work >"$profile/Temp/unsaved.tmp"

answer=$(send_message Idlewick 0x11 0 1) || e2e_fail "could not send the close-app query"
[ "$answer" = 1 ] || e2e_fail "the close-app query was answered $answer, not 1"
assert_running agent
answer=$(send_message Idlewick 0x16 1 1) || e2e_fail "could not send the close-app end"
[ "$answer" = 0 ] || e2e_fail "the close-app end was answered $answer, not 0"
rc=$(wait_exit agent 30)
[ "$rc" -eq 0 ] || e2e_fail "the agent ended with exit code $rc, not 0"
assert_no_crash agent

lines=$(agent_lines)
grep -xF 'QUERYENDSESSION_CLOSEAPP: 0 1' <<<"$lines" >/dev/null &&
  grep -xF 'ENDSESSION_CLOSEAPP: 1 1' <<<"$lines" >/dev/null ||
  e2e_fail "the close-app lines are missing: $lines"
! grep -E '^(Restart or Shutdown|Logoff|QUERYENDSESSION_SHUTDOWN)' <<<"$lines" >/dev/null ||
  e2e_fail "the close-app request was taken for an end of the session: $lines"
[ "$(grep -cx 'Cleanup' <<<"$lines")" -eq 1 ] ||
  e2e_fail "a cleanup ran after the start-up one: $lines"
[ "$(cat "$profile/Temp/unsaved.tmp" 2>/dev/null)" = work ] ||
  e2e_fail "the user's temporary file was deleted"
