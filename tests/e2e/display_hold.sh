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
#   display_hold.sh 64|32 sessions  a stand-in for wtsapi32.dll (helpers/wtsapi32_sessions.c)
#                                lists other users' sessions: nothing is held, Session.log says
#                                why once, and the level fires as without the setting
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
bits=$1 case=$2
e2e_begin "$bits" "display_hold_${bits}_$case"

case $case in
  end | limit) stand_ins=(powrprof) ;;
  sessions) stand_ins=(powrprof wtsapi32) ;;
  *) e2e_fail "unknown case $case" ;;
esac
declare -A stand_in_file=([powrprof]=powrprof_display.dll [wtsapi32]=wtsapi32_sessions.dll)
# The stand-ins are in place, and chosen over the builtins, before the session boots again. The
# prefix's files are hard links into the template, so they are removed first, never written
# through.
end_wine_session "$WINEPREFIX"
system32=$WINEPREFIX/drive_c/windows/system32
for dll in "${stand_ins[@]}"; do
  [ -f "$helpers/${stand_in_file[$dll]}" ] || e2e_fail "missing $helpers/${stand_in_file[$dll]}: run tools/build"
  rm -f "$system32/$dll.dll"
  cp "$helpers/${stand_in_file[$dll]}" "$system32/$dll.dll"
  WINEDLLOVERRIDES+=";$dll=n"
done
export WINEDLLOVERRIDES
boot_wine_session
request=$system32/display.required

held='Idle actions held: a program keeps the display on'
warning='Idle Action 1: Message'
[ "$case" = limit ] && limit=1 || limit=0
# Input from playinput is injected: it counts only with IncludeInjectedInput.
printf '%s\r\n' '[IdleActions]' HoldForDisplayRequests=1 "DisplayHoldLimit=$limit" \
  IncludeInjectedInput=1 EnableIdleActions=1 IdleTime1=1 IdleAction1=1 >"$agent_dir/Idlewick2.ini"
touch "$request"
# Not start_agent_logged: the first tick's line of the hold or its refusal may follow the
# settings at once.
start_agent agent
wait_for_agent agent
[ "$(summary_value "$session_log" HoldForDisplayRequests)" = 1 ] || e2e_fail "the INI was not read"
[ "$(summary_value "$session_log" DisplayHoldLimit)" = $((limit * 60000)) ] ||
  e2e_fail "DisplayHoldLimit is not $limit minutes in the summary"
if [ "$case" = sessions ]; then
  refused='Idle actions not held for a program that keeps the display on: another logon session shares this computer'
  poll 30 "the refusal" has_agent_line "$refused"
  poll 90 "the level" has_agent_line "$warning"
  # The sessions were asked again meanwhile; the refusal was written once.
  assert_agent_lines "$refused"$'\n'"$warning"
  assert_running agent
  assert_no_crash agent
  exit 0
fi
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
  # The user is back: a key starts a new hold with a limit of its own.
  send_input key:0x41:down key:0x41:up
  held_twice() { [ "$(agent_lines | grep -cxF -- "$held")" -eq 2 ]; }
  poll 30 "a new hold after the input" held_twice
fi
assert_running agent
assert_no_crash agent
