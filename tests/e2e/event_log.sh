#!/usr/bin/env bash
# The agent's reports to the Windows Event Log, read where Wine's ReportEventW stub writes them:
# with WINEDEBUG=+eventlog each string goes to the eventlog channel (trace for information, warn
# for warnings, err for errors), after a fixme line of the advapi channel that shows the event ID.
# The agent, configured by an INI file beside it, reports its start (the version from its
# version resource and its bitness), the end of its start-up cleanup, the Login line that an
# unreachable session folder costs, and a one-minute idle action; a logoff query ends it, and
# its exit waits for the reports. A second agent with EventLog=0 reports nothing.
#   event_log.sh 64|32
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
bits=${1:-64}
e2e_begin "$bits" "event_log_$bits"

version=$(tr -d ' \r\n' <"$here/../../VERSION")
temp=$WINEPREFIX/drive_c/users/$user_name/Temp
mkdir -p "$temp/event-log/deep"
touch "$temp/event-log/a.tmp" "$temp/event-log/b.tmp" "$temp/event-log/deep/c.tmp"

# reported LABEL: the reports in LABEL's stderr, one a line as "ID<TAB>level<TAB>text": the
# ID from the fixme line (as Wine prints it, "0x" and eight hexadecimal digits), the level and text from the string line that the same thread writes
# next. A fixme without its string fails the test.
reported() {
  tr -d '\r' <"$test_dir/$1.err" | awk -v OFS='\t' '
    match($0, /^[0-9a-f]+:fixme:advapi:ReportEventW \(/) {
      split(substr($0, RLENGTH + 1), args, ",")
      thread = substr($0, 1, index($0, ":") - 1)
      pending[thread] = args[4]
      next
    }
    match($0, /^[0-9a-f]+:(trace|warn|err):eventlog:ReportEventW L"/) {
      thread = substr($0, 1, index($0, ":") - 1)
      if (!(thread in pending)) { print "string without fixme: " $0; exit 1 }
      split($0, fields, ":")
      text = substr($0, RLENGTH + 1)
      sub(/"$/, "", text)
      print pending[thread], fields[2], text
      delete pending[thread]
      next
    }
    END { for (thread in pending) { print "fixme without string on thread " thread; exit 1 } }'
}

# has_report LABEL ID LEVEL PATTERN: LABEL reported the event, its text matching the
# extended regular expression.
has_report() {
  # The pattern through the environment: awk's -v would take its backslashes as escapes.
  reported "$1" | PATTERN="^$4\$" awk -F'\t' -v id="$(printf '0x%08x' "$2")" -v level="$3" '
    $1 == id && $2 == level && $3 ~ ENVIRON["PATTERN"] { found = 1 } END { exit !found }'
}

printf '%s\r\n' '[General]' Cleanup=1 '[IdleActions]' EnableIdleActions=1 IdleTime1=1 IdleAction1=1 \
  '[Sessions]' 'SessionDataPath=\\IDLE-NOSERVER\Sessions' >"$agent_dir/Idlewick2.ini"
# Not start_agent_logged: the start-up cleanup's line may follow the settings at once.
WINEDEBUG=-all,+eventlog,fixme+advapi start_agent agent
wait_for_agent agent
poll 30 "the note about the lost Login line" has_agent_line \
  'UserEvents.log could not be written; event not recorded: Login'
poll 90 "the idle action" has_agent_line 'Idle Action 1: Message'
# By class: the idle warning that the action showed has the event window's title.
send_message class:IdlewickEventWindow 0x11 0 0x80000000 >/dev/null ||
  e2e_fail "could not send the logoff query to the agent's window"
rc=$(wait_exit agent 60)
[ "$rc" -eq 0 ] || e2e_fail "the agent ended with exit code $rc after the logoff query, not 0"
assert_no_crash agent
reported agent >"$test_dir/agent.events" || e2e_fail "unpaired report: $(cat "$test_dir/agent.events")"
e2e_say "reported: $(cat "$test_dir/agent.events")"

start_text="Idlewick ${version//./\\.} started, $bits-bit\\. Settings from: Idlewick2\\.ini in the program folder\\."
has_report agent 100 trace "$start_text" || e2e_fail "no start event matching $start_text"
[ "$(reported agent | head -n 1 | cut -f1)" = 0x00000064 ] || e2e_fail "the first event is not the start"
has_report agent 400 trace \
  'Cleanup ended\. Deleted: ([3-9]|[1-9][0-9]+); left because in use: 0; time taken: [0-9]+\.[0-9] s' ||
  e2e_fail "no event for the end of the start-up cleanup with its three files at least"
[ ! -e "$temp/event-log" ] || e2e_fail "the cleanup left $temp/event-log"
has_report agent 600 err 'UserEvents\.log could not be written; event not recorded: Login' ||
  e2e_fail "the lost Login line is not an error event"
has_report agent 200 trace 'Idle Action 1: Message; idle minutes: 1' ||
  e2e_fail "the idle action is not an information event"

# Switched off, the agent reports nothing, not even its start; its exit waits for any report.
end_wine_session "$WINEPREFIX"
boot_wine_session
rm -f "$session_log"
printf '%s\r\n' '[General]' EventLog=0 '[Sessions]' 'SessionDataPath=\\IDLE-NOSERVER\Sessions' \
  >"$agent_dir/Idlewick2.ini"
WINEDEBUG=-all,+eventlog,fixme+advapi start_agent_logged quiet
poll 30 "the note about the lost Login line" has_agent_line \
  'UserEvents.log could not be written; event not recorded: Login'
send_message class:IdlewickEventWindow 0x11 0 0x80000000 >/dev/null ||
  e2e_fail "could not send the logoff query to the second agent's window"
rc=$(wait_exit quiet 60)
[ "$rc" -eq 0 ] || e2e_fail "the second agent ended with exit code $rc, not 0"
! grep -n 'ReportEventW\|RegisterEventSourceW' "$test_dir/quiet.err" ||
  e2e_fail "the agent with EventLog=0 reported to the Event Log"
e2e_say "reports with their IDs and levels; none with EventLog=0"
