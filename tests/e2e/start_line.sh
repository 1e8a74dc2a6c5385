#!/usr/bin/env bash
# The agent starts, writes "// Idlewick started //" as the first line of
# AppData\Local\Idlewick2\Session.log, then the settings summary, and keeps running with its
# hidden event window.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

[ -e "$session_log" ] && e2e_fail "the template already has a session log"
start_agent_logged agent
assert_one_window Idlewick 0
assert_running agent
assert_no_crash agent
