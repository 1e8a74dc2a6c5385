#!/usr/bin/env bash
# With Cleanup and ForceQuit on, the agent writes the browser values into the user's hive at
# start; a second start leaves a value the user has changed alone.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

printf '%s\r\n' '[General]' 'Cleanup=1' 'ForceQuit=1' >"$agent_dir/Idlewick2.ini"
privacy='HKCU\SOFTWARE\Microsoft\Internet Explorer\Privacy'
tabs='HKCU\SOFTWARE\Microsoft\Internet Explorer\TabbedBrowsing'

# reg_dword KEY VALUE: the value's data as reg query shows it (0x1), or nothing.
reg_dword() {
  wine reg query "$1" /v "$2" /reg:64 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name && $2 == "REG_DWORD" { print $3 }'
}

[ -z "$(reg_dword "$privacy" ClearBrowsingHistoryOnExit)" ] || e2e_fail "the template already has the value"

start_agent first
wait_for_agent first
[ "$(reg_dword "$privacy" ClearBrowsingHistoryOnExit)" = 0x1 ] || e2e_fail "ClearBrowsingHistoryOnExit is not 1"
[ "$(reg_dword "$privacy" CleanCookies)" = 0x0 ] || e2e_fail "CleanCookies is not 0"
[ "$(reg_dword "$privacy" CleanHistory)" = 0x0 ] || e2e_fail "CleanHistory is not 0"
[ "$(reg_dword "$tabs" WarnOnClose)" = 0x0 ] || e2e_fail "WarnOnClose is not 0"

# The user keeps cookies no more; the agent must not undo that at its next start.
wine reg add "$privacy" /v CleanCookies /t REG_DWORD /d 1 /f /reg:64 >/dev/null 2>&1
end_wine_session "$WINEPREFIX"
boot_wine_session
start_agent second
wait_for_agent second
[ "$(reg_dword "$privacy" CleanCookies)" = 0x1 ] || e2e_fail "the second start overwrote CleanCookies"
[ "$(reg_dword "$privacy" ClearBrowsingHistoryOnExit)" = 0x1 ] || e2e_fail "ClearBrowsingHistoryOnExit changed"
assert_running second
assert_no_crash second
