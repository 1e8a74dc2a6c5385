#!/usr/bin/env bash
# The x86 build starts under a 32-bit prefix: it writes the start line, starts the system
# folder's schtasks.exe twice, reaches its message loop, and a second instance ends with exit
# code 0.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 32

# PE machine type at the offset the header names: 0x14c is x86.
pe_offset=$(od -An -t u4 -j 60 -N 4 "$agent_dir/idlewick.exe" | tr -d ' ')
machine=$(od -An -t x2 -j $((pe_offset + 4)) -N 2 "$agent_dir/idlewick.exe" | tr -d ' ')
[ "$machine" = 014c ] || e2e_fail "dist/win32/idlewick.exe is not an x86 program (machine $machine)"

start_agent_logged agent
assert_one_window Idlewick 0
poll 30 "the two schtasks calls" schtasks_recorded
[ -f "$schtasks_trap_calls" ] &&
  e2e_fail "schtasks.exe was started through the search order, from the agent's folder"
[ "$(complete_lines "$schtasks_calls")" -eq 2 ] ||
  e2e_fail "the x86 agent did not start the system folder's schtasks.exe twice"

start_agent second
rc=$(wait_exit second 20)
[ "$rc" -eq 0 ] || e2e_fail "a second x86 agent ended with exit code $rc, not 0"
assert_running agent
assert_no_crash agent
