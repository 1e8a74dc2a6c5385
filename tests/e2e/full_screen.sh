#!/usr/bin/env bash
# With IgnoreFullScreen on, a window in front whose client area covers the monitor counts as
# activity: a Message level of one minute does not fire while it stays. Each tick resets the
# idle clock and returns before it computes the idle time, so the log window's status line
# keeps the value of the last tick before the window came. Once the window is gone, the idle
# time counts again from that reset, not from the agent's start.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64
printf '[IdleActions]\r\nIgnoreFullScreen=1\r\nEnableIdleActions=1\r\nIdleTime1=1\r\nIdleAction1=1\r\n' \
  >"$agent_dir/Idlewick2.ini"
start_agent_logged agent /log
poll 30 "the Log window" probe window Log
# The log window came to the front; the full-screen window takes it over.
start_fullscreen
held_from=$(date +%s)
poll 10 "the first idle time in the status line" idle_at_least 0
# The window may be in front a moment before it covers the monitor (a busy machine shows it
# late at its full size), and the ticks of that moment still count. Once the status line
# stays put across more than a tick, the agent holds the idle clock.
status_steady() {
  local first second
  first=$(idle_status) && sleep 1.5 && second=$(idle_status) && [ -n "$first" ] &&
    [ "$first" = "$second" ]
}
poll 20 "the status line to stop counting behind the full-screen window" status_steady
held=$(idle_status)
e2e_say "the status line shows $held s while the full-screen window is in front"

while [ $(($(date +%s) - held_from)) -lt 75 ]; do
  now=$(idle_status) || e2e_fail "the log window's status line cannot be read"
  [ "$now" = "$held" ] ||
    e2e_fail "the idle time moved from $held s to $now s behind a full-screen window"
  sleep 5
done
agent_lines | grep '^Idle Action' >&2 &&
  e2e_fail "an idle level fired while a full-screen window was in front"

probe close "$fullscreen_title" >/dev/null
poll 20 "the idle time to grow without the full-screen window" idle_at_least 3
idle=$(idle_status)
[ "$idle" -lt 20 ] ||
  e2e_fail "the idle time is $idle s: the full-screen window did not reset the idle clock"
assert_running agent
assert_no_crash agent
