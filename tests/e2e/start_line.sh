#!/usr/bin/env bash
# The agent starts, writes "// Idlewick started //" as the first line of
# AppData\Local\Idlewick2\Session.log, then the settings summary, and keeps running with its
# hidden event window.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

[ -e "$session_log" ] && e2e_fail "the template already has a session log"
earliest=$(local_now)
start_agent agent
poll 60 "the start line in Session.log" has_lines "$session_log" 1
# The event window is made after the line is written; once it exists the agent is in its
# message loop and will write nothing more on its own.
poll 30 "the agent's event window" probe window Idlewick
latest=$(local_now)

assert_started_log "$session_log" "$earliest" "$latest"

assert_one_window Idlewick 0
assert_running agent
assert_no_crash agent
