#!/usr/bin/env bash
# A Message level of one minute fires on the first tick after a minute without counted input,
# and counted input postpones it: input some 20 s after the start moves the level to a minute
# after that input. The agent logs "Idle Action 1: Message".
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

printf '[IdleActions]\r\nIncludeInjectedInput=1\r\nEnableIdleActions=1\r\nIdleTime1=1\r\nIdleAction1=1\r\n' \
  >"$agent_dir/Idlewick2.ini"
start_agent_logged agent
[ "$(summary_value "$session_log" IdleTime1)" = 60000 ] || e2e_fail "the INI was not read"
started=$(date +%s)

sleep 20
send_input key:0x41:down key:0x41:up
input_at=$(date +%s)
e2e_say "counted input $((input_at - started)) s after the start"

poll 100 "the idle level to fire" has_agent_line "Idle Action 1: Message"
fired=$(stamped_line "Idle Action 1: Message")
e2e_say "the level fired $((fired - input_at)) s after the input"
# A minute after the input, not after the start; the one-second tick and the log's whole
# seconds allow up to two seconds more.
[ "$fired" -ge $((input_at + 59)) ] && [ "$fired" -le $((input_at + 62)) ] ||
  e2e_fail "the level fired $((fired - input_at)) s after the input, not 60 to 62 s"
[ "$(agent_lines | grep -c '^Idle Action')" -eq 1 ] ||
  e2e_fail "more than one idle level fired: $(agent_lines)"
assert_running agent
assert_no_crash agent
