#!/usr/bin/env bash
# A notification file on a share that stops answering: the agent's start-up check waits for it
# on a worker, while the tick, the input hooks and the event window go on; once the share
# answers, the message is shown. With the share stalled again at a later start, the session
# ends: the agent ends too, its check still waiting.
# The share is holdfs (host/holdfs.c), a FUSE file system that holds every read of a file's data
# while the test wants it to, mapped as drive M:.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

[ -c /dev/fuse ] || e2e_fail "/dev/fuse is missing: this test stalls a share with FUSE and cannot run without it"
holdfs=${IDLEWICK_HOLDFS:-}
[ -x "$holdfs" ] || e2e_fail "no holdfs program at \"$holdfs\": tools/setup installs libfuse3-dev, tools/build builds it"

files=$test_dir/share-files share=$test_dir/share control=$test_dir/holdfs
mkdir -p "$files" "$share" "$control"
printf '%s\r\n' 'Read from a share that answered late.' >"$files/notice.txt"
touch "$control/hold"
"$holdfs" "$files" "$share" "$control" 2>"$test_dir/holdfs.err" &
holdfs_pid=$!
# Run first when the test ends, pass or fail, so that no Wine process is left waiting on the
# share: the held reads are let go, then the file system ends (it waits for its own threads,
# so it is killed when it does not end in 5 s) and its mount goes.
stop_holdfs() {
  rm -f "$control/hold"
  kill "$holdfs_pid" 2>/dev/null
  local deadline=$(($(now_ms) + 5000))
  while kill -0 "$holdfs_pid" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.1; done
  kill -KILL "$holdfs_pid" 2>/dev/null
  umount -l "$share" 2>/dev/null
}
e2e_at_end stop_holdfs
mounted() { awk -v dir="$share" '$2 == dir { found = 1 } END { exit !found }' /proc/mounts; }
poll 10 "the share to be mounted" mounted
ln -s "$share" "$WINEPREFIX/dosdevices/m:"

printf '%s\r\n' '[IdleActions]' IncludeInjectedInput=1 '[Notifications]' \
  EnableNotificationMessage=1 'NotificationMessageFilePath=M:\notice.txt' >"$agent_dir/Idlewick2.ini"

window=class:IdlewickNotification
window_shown() { [ "$(probe window "$window" | cut -f2)" = 1 ]; }
held() { [ -e "$control/held" ]; }

# --- the share answers late ------------------------------------------------------------------
start_agent_logged agent /log
poll 30 "the agent's read to reach the share" held
e2e_say "the share holds the agent's read"

# The tick: the idle seconds grow. The hooks: a key released resets them (injected input counts).
poll 30 "an idle time of 6 s while the share holds the read" idle_at_least 6
before=$(idle_status)
send_input key:0x41:down key:0x41:up
poll 10 "the key to reset the idle time (below $before s) while the share holds the read" \
  idle_at_most $((before - 1))
# The event window: WM_NULL is answered (the probe gives up after 10 s).
[ "$(send_message Idlewick 0 0 0)" = 0 ] || e2e_fail "the event window did not answer"
window_shown && e2e_fail "the notification is shown, yet its file was never read"
assert_running agent

rm "$control/hold"
e2e_say "the share answers"
poll 30 "the notification once the share answered" window_shown
shown_text() { probe children "$window" | awk -F'\t' 'toupper($1) == "EDIT" { print $2 }'; }
[ "$(shown_text)" = 'Read from a share that answered late.' ] ||
  e2e_fail "the window shows \"$(shown_text)\""
assert_running agent
assert_no_crash agent

# --- the session ends while the share stalls ---------------------------------------------------
[ "$(send_message Idlewick 0x11 0 0x80000000)" = 0 ] || e2e_fail "the logoff query was not answered"
[ "$(wait_exit agent 30)" = 0 ] || e2e_fail "the first agent did not end with 0"
rm -f "$control/held"
touch "$control/hold"
rm "$session_log"  # the second start is checked like the first
start_agent_logged agent2 /log
poll 30 "the second agent's read to reach the share" held
asked=$(now_ms)
[ "$(send_message Idlewick 0x11 0 0x80000000)" = 0 ] || e2e_fail "the logoff query was not answered"
# The exit waits 12 s for the workers, then ends without the one the share holds.
[ "$(wait_exit agent2 60)" = 0 ] || e2e_fail "the agent with a stalled check did not end with 0"
e2e_say "the agent ended $((($(now_ms) - asked) / 1000)) s after the logoff query, its check waiting on the share"
assert_no_crash agent2
