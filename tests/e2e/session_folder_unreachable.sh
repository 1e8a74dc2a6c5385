#!/usr/bin/env bash
# A session folder that cannot be reached costs the session nothing: with the session limit on,
# the agent keeps running through its ticks and creates no file or folder anywhere. Its one
# line in Session.log says that the Login line was lost, so that an administrator who misses
# it in UserEvents.log finds out why.
#   session_folder_unreachable.sh drive|unc
# "drive": a folder that does not exist on drive S:, which is mapped to a folder of the test;
# "unc": a share on a server that does not exist.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
case=$1
e2e_begin 64 "session_folder_$case"

share=$test_dir/share
mkdir -p "$share"
ln -s "$share" "$WINEPREFIX/dosdevices/s:"
case $case in
  drive) path='S:\Missing\Sessions' ;;
  unc) path='\\IDLE-NOSERVER\Sessions' ;;
  *) e2e_fail "unknown case $case" ;;
esac
printf '%s\r\n' '[Sessions]' "SessionDataPath=$path" EnableSessionLimit=1 SessionLimit=1 \
  >"$agent_dir/Idlewick2.ini"
# The log window's status line counts the agent's ticks, which start after its session check.
start_agent_logged agent /log
[ "$(summary_value "$session_log" SessionPath)" = "$path" ] || e2e_fail "the INI was not read"
poll 30 "five ticks of the agent" idle_at_least 5
assert_running agent
assert_no_crash agent

# The writer tries for about two seconds before it gives the line up.
lost_login='UserEvents.log could not be written; event not recorded: Login'
poll 30 "the note about the lost Login line" has_agent_line "$lost_login"
[ "$(agent_lines)" = "$lost_login" ] ||
  e2e_fail "the agent's lines in Session.log are not the one about the lost Login line: $(agent_lines)"
[ -z "$(ls -A "$share")" ] || e2e_fail "the agent created on S:: $(ls -A "$share")"
[ ! -e "$WINEPREFIX/dosdevices/unc" ] || e2e_fail "the agent created a UNC link folder"
made=$(find "$WINEPREFIX" -name UserEvents.log -o -regextype posix-extended \
  -regex ".*/_?$user_name\.[0-9]{14}\.[^/]*")
[ -z "$made" ] || e2e_fail "the agent created: $made"
