#!/usr/bin/env bash
# Session, power and end-of-session messages sent to the agent's hidden "Idlewick" window are
# logged as the agent's own lines, with wParam and lParam as signed decimals of the build's
# pointer width; a logoff query then ends the agent by itself, with exit code 0.
#   event_messages.sh 64|32
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
bits=${1:-64}
e2e_begin "$bits" "event_messages_$bits"

# The logoff flag 0x80000000 as the build's pointer-wide signed number.
if [ "$bits" = 64 ]; then logoff=2147483648; else logoff=-2147483648; fi

start_agent_logged agent

# send MESSAGE WPARAM LPARAM [RESULT]: the message reaches the window; the agent's own answer,
# where it gives one, is RESULT.
send() {
  local result
  result=$(send_message Idlewick "$1" "$2" "$3") ||
    e2e_fail "could not send message $1 ($2, $3) to the agent's window"
  [ -z "${4:-}" ] || [ "$result" = "$4" ] ||
    e2e_fail "message $1 ($2, $3) was answered with $result, not $4"
}

send 0x2B1 7 0      # locked
send 0x2B1 8 0      # unlocked
send 0x2B1 2 0      # console disconnect
send 0x2B1 3 5      # remote connect
send 0x2B1 6 0      # logon: logged, nothing else
send 0x218 0 0      # query suspend
send 0x218 4 0      # suspend
send 0x218 7 0      # resume
send 0x218 10 0     # a power event the agent does not log
send 0x16 1 0x80000000 0    # the session ends at logoff
assert_running agent
send 0x11 0 0x80000000 0    # a user logoff: held back, then the agent ends by itself

rc=$(wait_exit agent 30)
[ "$rc" -eq 0 ] || e2e_fail "the agent ended with exit code $rc after the logoff query, not 0"
assert_no_crash agent

expected=$(cat <<EXPECTED
SESSION_CHANGE: 7 0
Locked
SESSION_CHANGE: 8 0
Unlocked
SESSION_CHANGE: 2 0
Disconnected
SESSION_CHANGE: 3 5
Connected
SESSION_CHANGE: 6 0
APMQUERYSUSPEND: 0 0
APMSUSPEND: 4 0
APMRESUMESUSPEND: 7 0
ENDSESSION_LOGOFF: 1 $logoff
QUERYENDSESSION_LOGOFF: 0 $logoff
Logoff
EXPECTED
)
assert_agent_lines "$expected"
