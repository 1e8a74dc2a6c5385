#!/usr/bin/env bash
# The agent reads an INI file beside its program and the plain and policy keys of HKLM and
# HKCU in their order of precedence, expands a REG_EXPAND_SZ path, and logs the effective
# settings after the start line.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

printf '%s\r\n' '[General]' 'ForceDisconnect=0' '[IdleActions]' 'IdleMessage=From the INI file' \
  'EnableIdleActions=1' 'IdleTime1=10' 'IdleAction1=1' 'IdleTime2=20' 'IdleAction2=5' \
  'IdleTime3=30' 'IdleAction3=7' 'EnableIdleActionPeriod=1' 'StartTime=22:00' 'EndTime=6:00' \
  '[RestBreaks]' 'EnableRestBreaks=1' 'BreakPeriod=5' 'WorkingPeriod=50' >"$agent_dir/Idlewick2.ini"

# /reg:64: the 64-bit agent reads the 64-bit view, and "wine reg" alone may be the 32-bit reg.exe.
reg_add() {
  wine reg add "$1" /v "$2" /t "$3" /d "$4" /f /reg:64 >/dev/null 2>>"$test_dir/reg.err" ||
    e2e_fail "reg add $*"
}
plain_machine='HKLM\Software\Idlewick2' plain_user='HKCU\Software\Idlewick2'
policy_machine='HKLM\Software\Policies\Idlewick2' policy_user='HKCU\Software\Policies\Idlewick2'
# IdleTime1 in every key, behind its gate: the user's policy key is read last and wins.
minutes=11
for key in "$plain_machine" "$plain_user" "$policy_machine" "$policy_user"; do
  reg_add "$key\\IdleActions" EnableIdleActions REG_DWORD 1
  reg_add "$key\\IdleActions" IdleTime1 REG_DWORD $minutes
  minutes=$((minutes + 1))
done
reg_add "$policy_machine\\IdleActions" IdleTime2 REG_SZ '$19'          # hexadecimal text: 25
reg_add "$plain_user\\General" ForceDisconnect REG_SZ 1
reg_add "$plain_machine\\RestBreaks" EnableRestBreaks REG_DWORD 0     # a registry gate of 0
reg_add "$policy_user\\IdleActions" IdleEndPrograms REG_SZ 'calc.exe;notepad.exe'
reg_add "$plain_user\\Sessions" SessionDataPath REG_EXPAND_SZ 'C:\Sessions\%USERNAME%'

start_agent_logged agent
e2e_say "settings summary:"
tr -d '\r' <"$session_log"

expect() {
  local actual
  actual=$(summary_value "$session_log" "$1")
  [ "$actual" = "$2" ] || e2e_fail "the summary shows $1 as \"$actual\", not \"$2\""
}
wine_user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
[ -n "$wine_user" ] || e2e_fail "no USERNAME in the Wine session"

expect User "$user_name ($(wine cmd /c 'echo %COMPUTERNAME%' 2>/dev/null | tr -d '\r'))"
expect IdleMessage 'From the INI file'
expect EnableIdleActions 1
expect IdleTime1 840000
expect IdleAction1 1
expect IdleTime2 1500000
expect IdleTime3 1800000
expect IdleAction3 7
expect StartTime 79200
expect EndTime 108000
expect ForceDisconnect 1
expect EnableRestBreaks 0
expect BreakPeriod 300000
expect IdleEndPrograms 'calc.exe;notepad.exe'
expect SessionPath "C:\\Sessions\\$wine_user"
assert_running agent
assert_no_crash agent
