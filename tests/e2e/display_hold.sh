#!/usr/bin/env bash
# With HoldForDisplayRequests on, a program that asks Windows to keep the display on holds the
# idle levels, and Session.log says when the hold begins and ends. Under Wine the execution
# state never changes, so a stand-in for the system folder's powrprof.dll
# (helpers/powrprof_display.c) reports a display request while the file display.required
# exists beside it. Wine lists no logon sessions, so no other session forbids the hold.
#   display_hold.sh 64|32 end    a one-minute Message level waits for the request's end, and
#                                then a minute more
#   display_hold.sh 64|32 limit  with DisplayHoldLimit 1, the hold ends after a minute without
#                                input, the level a minute later; input starts a new hold
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
bits=$1 case=$2
e2e_begin "$bits" "display_hold_${bits}_$case"

[ -f "$helpers/powrprof_display.dll" ] || e2e_fail "missing $helpers/powrprof_display.dll: run tools/build"
# The stand-in is in place, and chosen over the builtin, before the session boots again. The
# prefix's file is a hard link into the template, so it is removed first, never written through.
end_wine_session "$WINEPREFIX"
system32=$WINEPREFIX/drive_c/windows/system32
rm -f "$system32/powrprof.dll"
cp "$helpers/powrprof_display.dll" "$system32/powrprof.dll"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;powrprof=n"
boot_wine_session
request=$system32/display.required

held='Idle actions held: a program keeps the display on'
warning='Idle Action 1: Message'
[ "$case" = limit ] || [ "$case" = end ] || e2e_fail "unknown case $case"
[ "$case" = limit ] && limit=1 || limit=0
# Input from playinput is injected: it counts only with IncludeInjectedInput.
printf '%s\r\n' '[IdleActions]' HoldForDisplayRequests=1 "DisplayHoldLimit=$limit" \
  IncludeInjectedInput=1 EnableIdleActions=1 IdleTime1=1 IdleAction1=1 >"$agent_dir/Idlewick2.ini"
touch "$request"
start_agent_logged agent
[ "$(summary_value "$session_log" HoldForDisplayRequests)" = 1 ] || e2e_fail "the INI was not read"
[ "$(summary_value "$session_log" DisplayHoldLimit)" = $((limit * 60000)) ] ||
  e2e_fail "DisplayHoldLimit is not $limit minutes in the summary"
poll 30 "the hold to begin" has_agent_line "$held"
held_at=$(stamped_line "$held")

# seconds_between EARLIER LATER: the seconds between two lines' stamps; status 1 when
# either line is missing.
seconds_between() {
  local from to
  from=$(stamped_line "$1") && to=$(stamped_line "$2") || return 1
  echo $((to - from))
}

if [ "$case" = end ]; then
  # Past the level's minute, the request still holds it.
  while [ $(($(date +%s) - held_at)) -lt 75 ]; do
    ! has_agent_line "$warning" || e2e_fail "the level fired while a program kept the display on"
    sleep 5
  done
  rm "$request"
  ended='Idle actions no longer held: no program keeps the display on'
  poll 30 "the hold to end" has_agent_line "$ended"
  poll 90 "the level after the hold" has_agent_line "$warning"
  after=$(seconds_between "$ended" "$warning") || e2e_fail "a line of the hold's end is missing"
  [ "$after" -ge 60 ] ||
    e2e_fail "the level fired $after s after the hold ended: the idle time did not count from its end"
  assert_agent_lines "$held"$'\n'"$ended"$'\n'"$warning"
else
  limited='Idle actions no longer held: DisplayHoldLimit reached (1 min without input)'
  poll 100 "the limit to end the hold" has_agent_line "$limited"
  span=$(seconds_between "$held" "$limited") || e2e_fail "a line of the limit is missing"
  [ "$span" -ge 60 ] || e2e_fail "the limit of a minute ended the hold after $span s"
  poll 90 "the level after the limit" has_agent_line "$warning"
  after=$(seconds_between "$limited" "$warning") || e2e_fail "a line after the limit is missing"
  [ "$after" -ge 60 ] ||
    e2e_fail "the level fired $after s after the limit: the idle time did not count from there"
  # The request still stands; the limit was logged once, and nothing holds the level.
  assert_agent_lines "$held"$'\n'"$limited"$'\n'"$warning"
  # The user is back: a key starts a new hold, which closes the warning.
  send_input key:0x41:down key:0x41:up
  held_twice() { [ "$(agent_lines | grep -cxF -- "$held")" -eq 2 ]; }
  poll 30 "a new hold after the input" held_twice
fi
assert_running agent
assert_no_crash agent
