#!/usr/bin/env bash
# The agent loads the DLLs it looks functions up in (wtsapi32.dll for the session
# notifications, at start and at exit) from the system folder by their full path: a DLL of the
# same name planted beside the agent is never loaded, even where Wine would prefer a native one.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

cp "$helpers/planted.dll" "$agent_dir/wtsapi32.dll"
planted_mark=$agent_dir/planted.loaded
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;wtsapi32=n"

start_agent_logged agent
send_message Idlewick 0x11 0 0x80000000 >/dev/null || e2e_fail "the agent does not answer"
rc=$(wait_exit agent 30)
[ "$rc" -eq 0 ] || e2e_fail "the agent ended with exit code $rc, not 0"
assert_no_crash agent
[ -e "$planted_mark" ] && e2e_fail "the agent loaded the wtsapi32.dll planted in its own folder"
exit 0
