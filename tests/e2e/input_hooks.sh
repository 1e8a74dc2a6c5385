#!/usr/bin/env bash
# Input played with SendInput reaches the agent's low-level hooks, marked injected. With
# IncludeInjectedInput off, none of it counts except touch and pen input (its signature in the
# extra information); with it on, key releases, moves to a new place, button releases and the
# wheel count, and presses, lone Shift keys, the horizontal wheel and moves without a change of
# place do not. The idle seconds are read from the log window's status line. No input of any
# kind makes the hook watchdog think the hooks are gone.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

configure() {
  printf '[IdleActions]\r\nIncludeInjectedInput=%s\r\n' "$1" >"$agent_dir/Idlewick2.ini"
}

# While no input counts, the status line only grows; a reading below the one taken before the
# input means that the input started the idle clock again. That holds however long a reading
# takes on a busy machine, so the tests judge by it rather than by a deadline.

# still_idle EVENT...: the events do not reset the idle time: every reading after them is at
# least the one before, until the idle time has grown by two seconds.
still_idle() {
  poll 20 "an idle time of 6 s" idle_at_least 6
  local before
  before=$(idle_status)
  send_input "$@"
  poll 10 "the idle time to pass $((before + 1)) s after \"$*\"" grown_without_reset "$before" "$*"
}

grown_without_reset() {
  local now
  now=$(idle_status) && [ -n "$now" ] || return 1
  [ "$now" -ge "$1" ] || e2e_fail "\"$2\" reset the idle time: $now s after $1 s"
  [ "$now" -ge $(($1 + 2)) ]
}

# counts EVENT...: the events reset the idle time.
counts() {
  poll 20 "an idle time of 6 s" idle_at_least 6
  local before
  before=$(idle_status)
  send_input "$@"
  poll 10 "\"$*\" to reset the idle time (below $before s)" idle_at_most $((before - 1))
}

# Wine quirk: played input can come back once as a real pointer move. When the X11 driver moves
# or grabs the X pointer for played input while the pointer sits in one of the agent's windows
# (the log window covers the corner where the pointer waits), X sends that window an
# EnterNotify, and Wine passes it on as mouse input that is not marked injected, at the
# pointer's place (seen in a +cursor,+event trace of a failed run: "X11DRV_EnterNotify ... pos
# 1279,1023", mapped and sent). The agent counts a move only to a place it has not counted yet,
# so the first such echo counts and later ones, at the same place, do not. Which of the played
# events brings it varies with the load: a click or the first move. So a click and a move
# before the readings take it out of them.
first_input() {
  send_input button:left:down button:left:up moveby:40:30
}

# --- injected input not included ----------------------------------------------------------
configure 0
start_agent_logged agent /log
poll 30 "the Log window" probe window Log
[ "$(summary_value "$session_log" IncludeInjectedInput)" = 0 ] || e2e_fail "the INI was not read"
first_input

still_idle key:0x41:down key:0x41:up button:left:down button:left:up wheel:120 moveby:40:30
counts extra:0xFF515780 moveby:-20:10      # touch: counts though injected
counts extra:0xFF515700 button:left:up     # pen, the bare signature
still_idle extra:0xFF515600 moveby:5:5     # almost the signature is not touch

# --- injected input included ----------------------------------------------------------------
assert_running agent
assert_no_crash agent
end_wine_session "$WINEPREFIX"
boot_wine_session
configure 1
rm "$session_log"  # the second start is checked like the first
start_agent_logged agent /log
poll 30 "the Log window" probe window Log
first_input

still_idle key:0x41:down key:0xA0:down key:0xA0:up key:0xA1:up key:0xA2:up key:0xA4:up
still_idle button:left:down button:right:down button:middle:down button:x1:up hwheel:120
still_idle moveby:0:0
counts key:0x41:up
counts key:0x5B:up           # the Windows key
counts moveby:30:-20
counts button:right:up
counts button:middle:up
counts wheel:-120

assert_running agent
assert_no_crash agent
if grep -F "Input hooks reinstalled" "$session_log" >/dev/null; then
  e2e_fail "the hook watchdog raised a false alarm: $(grep -F "Input hooks reinstalled" "$session_log")"
fi
