#!/usr/bin/env bash
# A second agent in the same session ends at once with exit code 0: it writes no log line and
# starts no schtasks.exe, and the first agent goes on running.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

start_agent first
# Once the event window exists the first agent has written its line; its task calls come from
# a worker and may follow.
wait_for_agent first
poll 30 "the first agent's two schtasks calls" schtasks_recorded
has_lines "$session_log" 1 || e2e_fail "the first agent wrote no start line"
has_lines "$schtasks_calls" 2 || e2e_fail "the first agent did not start schtasks.exe twice"
read_bytes log_before "$session_log"
read_bytes calls_before "$schtasks_calls"

started=$(now_ms)
start_agent second
# "At once" allows for Wine starting a process; an agent that went on would never end.
rc=$(wait_exit second 20)
e2e_say "the second agent ended after $(($(now_ms) - started)) ms with exit code $rc"
[ "$rc" -eq 0 ] || e2e_fail "the second agent ended with exit code $rc, not 0"

# A process the second agent started exists before the agent ends; once none runs, all it
# could have recorded is in the file.
poll 30 "schtasks calls to end" schtasks_settled
file_is "$schtasks_calls" "$calls_before" ||
  e2e_fail "the second agent started schtasks.exe: $(cat -A "$schtasks_calls")"
file_is "$session_log" "$log_before" ||
  e2e_fail "the second agent wrote to Session.log: $(cat -A "$session_log")"
assert_one_window Idlewick 0
assert_running first
assert_no_crash first
assert_no_crash second
