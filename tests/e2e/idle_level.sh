#!/usr/bin/env bash
# A Message level of one minute fires on the first tick after a minute without counted input,
# and counted input postpones it: input some 20 s after the start moves the level to a minute
# after that input. The agent logs "Idle Action 1: Message". An End Programs level at the same
# minute fires on the next tick and runs the system folder's taskkill.exe twice for each name
# of IdleEndPrograms, politely and then forced, each name quoted as written and each run held
# to the agent's own session; a name that could pass switches of its own is refused.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

printf '%s\r\n' '[IdleActions]' IncludeInjectedInput=1 EnableIdleActions=1 IdleTime1=1 \
  IdleAction1=1 IdleTime2=1 IdleAction2=9 'IdleEndPrograms=notepad.exe;;my app.exe;/t;' \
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
poll 10 "the second idle level" has_agent_line "Idle Action 2: End Programs"
[ "$(agent_lines | grep '^Idle Action')" = $'Idle Action 1: Message\nIdle Action 2: End Programs' ] ||
  e2e_fail "the idle levels did not fire once each, in order: $(agent_lines)"
[ "$(stamped_line "Idle Action 2: End Programs")" -le $((fired + 2)) ] ||
  e2e_fail "the End Programs level did not follow on the next tick"

# The polite and the forced request for each name; nothing for the empty fields. The copies
# of taskkill start close together and write in any order: their start times give the order
# in which the agent started them.
# Wine runs a desktop's programs in session 1.
here_only='/fi "SESSION eq 1"'
expected=" $here_only /im \"notepad.exe\"
 /f $here_only /im \"notepad.exe\"
 $here_only /im \"my app.exe\"
 /f $here_only /im \"my app.exe\""
taskkill_starts=${taskkill_calls%.calls}.starts
poll 10 "the four taskkill calls" has_lines "$taskkill_starts" 4
actual=$(sort "$taskkill_starts" | cut -f2-)
[ "$actual" = "$expected" ] || {
  diff <(echo "$expected") <(echo "$actual") | cat -A >&2 || true
  e2e_fail "the taskkill parameter strings differ (diff above: < expected, > actual)"
}
has_agent_line 'IdleEndPrograms: "/t" not ended, a program name may not hold a quote or begin with / or -' ||
  e2e_fail "the field /t was not refused with its line"
assert_running agent
assert_no_crash agent
