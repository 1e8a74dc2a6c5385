#!/usr/bin/env bash
# Two computers, IDLE-PCA and IDLE-PCB, map one session folder as drive S:, and the user may
# have one session (SessionLimit 1). A's agent registers its session and then dies with its
# Wine session, leaving its file behind. B's agent finds two live sessions and shows the
# session-limit dialog; Continue writes one signed logoff order into A's file and B goes on.
# A's agent, started again, adopts its file, finds the order at its start-up check, logs its
# session off and ends with exit code 0. UserEvents.log holds the two logins and A's logoff.
# Each computer is a prefix of its own, booted under its own host name (see add_computer).
# Around that: a session file that another account made under the user's name counts nowhere
# (Wine reports a file of another Linux owner as owned by another account); the order leaves
# the last-write time of A's file as it was; and A's login finds UserEvents.log over 2 MiB and
# rotates it into UserEvents~.log, whole.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64 session_limit IDLE-PCA
pc_a=$WINEPREFIX
add_computer b IDLE-PCB
pc_b=$WINEPREFIX

share=$test_dir/share
folder=$share/Sessions
mkdir -p "$folder"
message='You have {SESSIONS} sessions; the first one is on {FirstSession}.'
for prefix in "$pc_a" "$pc_b"; do
  use_prefix "$prefix"
  ln -s "$share" "$WINEPREFIX/dosdevices/s:"
  printf '%s\r\n' '[Sessions]' 'SessionDataPath=S:\Sessions' EnableSessionLimit=1 SessionLimit=1 \
    "SessionLimitMessage=$message" >"$agent_dir/Idlewick2.ini"
done
events=$folder/UserEvents.log
# A log just over the rotation size (51,200 lines of 42 bytes), in lines as agents write them.
awk 'BEGIN { for (i = 0; i < 51200; ++i) printf "2026-01-01 00:00:00\tLogin\tOLD-PC\tsomeone\r\n" }' \
  >"$events"
filler_sum=$(md5sum <"$events")
# session_file COMPUTER: the name of the computer's session file in the folder, if it has one.
session_file() { (cd "$folder" && ls -d "_$user_name".*."$1" 2>/dev/null); }
has_session_file() { [ -n "$(session_file "$1")" ]; }

use_prefix "$pc_a"
start_agent_logged a1
poll 30 "A's login line" has_lines "$events" 1
poll 10 "A's session file" has_session_file IDLE-PCA
file_a=$(session_file IDLE-PCA)
[[ $file_a =~ ^_"$user_name".[0-9]{14}.IDLE-PCA$ ]] || e2e_fail "A registered as: $file_a"
# A's computer ends without a logoff: its agent has no chance to remove its file.
end_wine_session "$pc_a"
wait_exit a1 30 >/dev/null
[ -f "$folder/$file_a" ] || e2e_fail "A's session file went with its Wine session"

[ "$(md5sum <"$folder/UserEvents~.log")" = "$filler_sum" ] ||
  e2e_fail "A's login did not rotate the full UserEvents.log into UserEvents~.log whole"

# Another account's file under the user's name, older than A's: it would be the first session
# and the oldest other one.
forged=$folder/_$user_name.20200101000000.FORGED-PC
: >"$forged"
chown 54321:54321 "$forged"

use_prefix "$pc_b"
start_agent_logged b
[ "$(summary_value "$session_log" User)" = "$user_name (IDLE-PCB)" ] ||
  e2e_fail "B's agent runs as \"$(summary_value "$session_log" User)\""
dialog=class:IdlewickSessionLimit
dialog_is() { [ "$(probe window "$dialog" | cut -f2)" = "$1" ]; }
poll 30 "B's session-limit dialog" dialog_is 1
text=$(probe children "$dialog" | awk -F'\t' 'toupper($1) == "STATIC" { print $2 }')
[ "$text" = 'You have 2 sessions; the first one is on IDLE-PCA.' ] ||
  e2e_fail "B's dialog shows \"$text\""
file_b=$(session_file IDLE-PCB)
[[ $file_b =~ ^_"$user_name".[0-9]{14}.IDLE-PCB$ ]] || e2e_fail "B registered as: $file_b"

# Continue: WM_COMMAND with BN_CLICKED from the control 105.
stamp_a=$(stat -c %y "$folder/$file_a")
[ "$(probe send "$dialog" 273 105 0)" = 0 ] || e2e_fail "the click on Continue was not handled"
poll 10 "B's dialog to hide" dialog_is 0
((16#$(probe style "$dialog" | cut -f3) & 0x8)) && e2e_fail "B's hidden dialog stayed topmost"
poll 10 "the order in A's session file" has_lines "$folder/$file_a" 1
read_bytes order "$folder/$file_a"
[[ $order =~ ^logoff$'\t'([a-z]{8})$'\t'([0-9a-f]{32})$'\r\n'$ ]] ||
  e2e_fail "A's session file does not hold one order line: $(printf '%s' "$order" | od -c | head -5)"
salt=${BASH_REMATCH[1]} digest=${BASH_REMATCH[2]}
[ "$(stat -c %y "$folder/$file_a")" = "$stamp_a" ] ||
  e2e_fail "the order moved the last-write time of A's file from $stamp_a to $(stat -c %y "$folder/$file_a")"
[ ! -s "$forged" ] || e2e_fail "an order went to the forged file"
# The digest is MD5 over the UTF-16LE text of the secret's two halves around salt and payload.
[ "$(printf '%s' "Rk2951Wb${salt}logoffJd6630Lp" | iconv -f UTF-8 -t UTF-16LE | md5sum | cut -d' ' -f1)" = "$digest" ] ||
  e2e_fail "the order's digest $digest does not sign the salt $salt"

use_prefix "$pc_a"
boot_wine_session
record_logoffs
WINEDLLOVERRIDES=$logoff_overrides start_agent a2
rc=$(wait_exit a2 60)
[ "$rc" -eq 0 ] || e2e_fail "A's agent ended with exit code $rc, not 0"
assert_no_crash a2
[ "$(agent_lines | head -n 1)" = "Session Limit Action: Logoff" ] ||
  e2e_fail "A's agent did not log the ordered logoff first: $(agent_lines)"
assert_user_events "$events" $'Login\tIDLE-PCA' $'Login\tIDLE-PCB' $'Logoff (Idlewick)\tIDLE-PCA'
[ ! -e "$folder/$file_a" ] || e2e_fail "A's session file is still there"
[ -f "$folder/$file_b" ] && [ ! -s "$folder/$file_b" ] || e2e_fail "B's session file is gone or holds an order"
poll 10 "A's logoff request to be recorded" has_lines "$wineboot_calls" 1
[ "$(cat "$wineboot_calls")" = "--end-session --shutdown" ] ||
  e2e_fail "expected one logoff request from A, not: $(cat "$wineboot_calls")"

use_prefix "$pc_b"
assert_running b
assert_no_crash b
dialog_is 0 || e2e_fail "B's dialog came back"
