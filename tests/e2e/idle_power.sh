#!/usr/bin/env bash
# Idle Standby, Disconnect and Disconnect & Standby levels, all at one minute, fire on three
# consecutive ticks, log their lines, make their session and power calls with the documented
# arguments, and leave the agent running: a logoff query afterwards still ends it, with exit
# code 0. Under Wine WTSDisconnectSession and SetSuspendState do nothing visible, so recording
# stand-ins (helpers/wtsapi32_recorder.c, helpers/powrprof_recorder.c) replace the system
# folder's wtsapi32.dll and powrprof.dll for the whole session, and write each call, the
# agent's session notification registration included, to dll.calls in that folder. With a
# power library that lacks IsPwrHibernateAllowed the agent asks for no standby at all.
#   idle_power.sh 64|32 [nohibernate]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
bits=$1 power_dll=powrprof_recorder.dll
[ "${2:-}" = nohibernate ] && power_dll=powrprof_recorder_nohibernate.dll
e2e_begin "$bits" "idle_power_${bits}${2:+_$2}"

for f in wtsapi32_recorder.dll "$power_dll"; do
  [ -f "$helpers/$f" ] || e2e_fail "missing $helpers/$f: run tools/build"
done
# The stand-ins are in place, and chosen over the builtins, before the session boots again, so
# that Wine's own programs would meet them too.
end_wine_session "$WINEPREFIX"
# Each prefix has one system folder for the agent's own architecture: system32 (the 32-bit
# prefix has no syswow64). The prefix's files are hard links into the template, so they are
# removed first, never written through.
system32=$WINEPREFIX/drive_c/windows/system32
rm -f "$system32/wtsapi32.dll" "$system32/powrprof.dll"
cp "$helpers/wtsapi32_recorder.dll" "$system32/wtsapi32.dll"
cp "$helpers/$power_dll" "$system32/powrprof.dll"
dll_calls=$system32/dll.calls
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;wtsapi32,powrprof=n"
boot_wine_session

printf '%s\r\n' '[IdleActions]' EnableIdleActions=1 IdleTime1=1 IdleAction1=8 IdleTime2=1 \
  IdleAction2=2 IdleTime3=1 IdleAction3=3 >"$agent_dir/Idlewick2.ini"
start_agent_logged agent
poll 100 "the third idle level" has_agent_line "Idle Action 3: Disconnect & Standby"
assert_running agent
send_message Idlewick 0x11 0 0x80000000 >/dev/null || e2e_fail "the agent no longer answers"
rc=$(wait_exit agent 30)
[ "$rc" -eq 0 ] || e2e_fail "the agent ended with exit code $rc after the logoff query, not 0"
assert_no_crash agent

# The logoff flag as the agent's signed, pointer-wide lParam.
logoff=2147483648
[ "$bits" = 32 ] && logoff=-2147483648
expected=$(cat <<EXPECTED
Idle Action 1: Standby
Idle Action 2: Disconnect
Idle Action 3: Disconnect & Standby
QUERYENDSESSION_LOGOFF: 0 $logoff
Logoff
EXPECTED
)
assert_agent_lines "$expected"

# The agent has ended, so the record is complete. It registers its event window at the start
# and unregisters the same window at the end; IsPwrHibernateAllowed is looked up, never called.
[ -f "$dll_calls" ] || e2e_fail "no call reached the stand-in DLLs"
window=$(sed -nE '1s/^WTSRegisterSessionNotification\((0x[0-9A-F]+), 0x0\)$/\1/p' "$dll_calls")
[ -n "$window" ] && [ "$window" != 0x0 ] ||
  e2e_fail "the first call is not the session notification registration of a window: $(head -n 1 "$dll_calls")"
standby='SetSuspendState(0, 0, 0)'
disconnect='WTSDisconnectSession(0x0, 0xFFFFFFFF, 1)'
if [ "$power_dll" = powrprof_recorder.dll ]; then
  levels=("$standby" "$disconnect" "$disconnect" "$standby")
else
  levels=("$disconnect" "$disconnect")
fi
expected=$(printf '%s\n' "WTSRegisterSessionNotification($window, 0x0)" "${levels[@]}" \
  "WTSUnRegisterSessionNotification($window)")
actual=$(cat "$dll_calls")
if [ "$actual" != "$expected" ] || [ "$(complete_lines "$dll_calls")" -ne $((${#levels[@]} + 2)) ]; then
  diff <(echo "$expected") "$dll_calls" >&2 || true
  e2e_fail "the recorded calls differ from the expected ones (diff above: < expected, > actual)"
fi
