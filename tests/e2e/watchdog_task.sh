#!/usr/bin/env bash
# On start the agent runs schtasks.exe twice, with exactly these parameter strings: one deletes
# and one creates the task "Idlewick-<user>" that starts the agent's own program every five
# minutes. The agent's path has a blank, so it is quoted inside the task's command as well.
# schtasks.exe is the system folder's, started by its full path, never through the search
# order that looks in the program's own folder and the current folder first.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

start_agent agent
wait_for_agent agent
poll 30 "the two schtasks calls" schtasks_recorded

# The create starts only once the delete has ended, so that it cannot delete the new task.
expected=$(cat <<EXPECTED
/delete /tn "Idlewick-$user_name" /f
/create /tn "Idlewick-$user_name" /tr "\"$agent_win\"" /sc MINUTE /mo 5 /f
EXPECTED
)
[ -f "$schtasks_trap_calls" ] &&
  e2e_fail "schtasks.exe was started through the search order, from the agent's folder"
[ -f "$schtasks_calls" ] || e2e_fail "schtasks.exe in the system folder was never started"
actual=$(cat "$schtasks_calls")
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual") | cat -A >&2 || true
  e2e_fail "the schtasks parameter strings differ from the expected ones (diff above: < expected, > actual)"
fi
assert_running agent
assert_no_crash agent
