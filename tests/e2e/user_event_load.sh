#!/usr/bin/env bash
# Many agents append to one UserEvents.log at once (a lab at 8:00, a pool of terminal servers at
# shift end). Twenty writers, all processes of one prefix (sharing modes hold only among the
# processes of one wineserver), each append LINES lines at the same moment, alternating login
# lines (full sharing) and end lines (shared for reading only), with the agent's writer: no line
# is lost and none is torn. The same load with the old writer (a plain append, one attempt for
# a login line, three 9 to 19 ms apart for an end line) is measured for comparison; the figures
# go to user_event_load.txt in the test folder. The log starts just over the rotation size, and
# every writer rotates it before its first line, as twenty agents that log in at once would:
# with the agent's rotation the older generation is the whole first log, rotated exactly once.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
writers=20
lines=${USER_EVENT_LOAD_LINES:-500}
e2e_begin 64

# run_load MODE: the writers in MODE on a fresh folder; prints the lines lost.
run_load() {
  local mode=$1 folder_win="C:\\load-$1" folder=$WINEPREFIX/drive_c/load-$1 i
  mkdir -p "$folder"
  # 51,200 lines of 42 bytes: just over 2 MiB.
  awk 'BEGIN { for (i = 0; i < 51200; ++i) printf "2026-01-01 00:00:00\tLogin\tOLD-PC\tsomeone\r\n" }' \
    >"$folder/UserEvents.log"
  local first_log
  first_log=$(md5sum <"$folder/UserEvents.log")
  for ((i = 1; i <= writers; i++)); do
    start_program "$mode-$i" 'C:\idlewick-e2e\usereventload.exe' "$folder_win" "$i" "$lines" "$mode" >/dev/null
  done
  poll 120 "the $mode writers to be ready" ready_writers "$folder"
  touch "$folder/go"
  local started=$(now_ms)
  for ((i = 1; i <= writers; i++)); do
    [ "$(wait_exit "$mode-$i" 300)" = 0 ] || e2e_fail "writer $mode-$i failed: $(cat "$test_dir/$mode-$i.err")"
  done
  local took=$(($(now_ms) - started))

  local log=$folder/UserEvents.log given_up=0 found torn
  for ((i = 1; i <= writers; i++)); do
    given_up=$((given_up + $(tr -d '\r' <"$test_dir/$mode-$i.out")))
  done
  [ -f "$log" ] || e2e_fail "$mode: no UserEvents.log"
  local written=$'^2026-12-13 08:00:00\t\\(Login\\|Logoff (User)\\)\tLOAD[0-9]*\tline[0-9]*\r$'
  local first=$'^2026-01-01 00:00:00\tLogin\tOLD-PC\tsomeone\r$'
  found=$(grep -c "$written" "$log" || true)
  # The first log's lines stay in the log where an old rotation failed: neither is torn.
  torn=$(grep -c -v -e "$written" -e "$first" "$log" || true)
  # Each writer's lines, by number, appear exactly once.
  local duplicates
  duplicates=$(grep "$written" "$log" | cut -f3,4 | sort | uniq -d | wc -l)
  # A line written over by another writer is lost although its writer saw no failure.
  overwritten=$((writers * lines - found - given_up))
  # The older generation is the first log, whole, or it was rotated twice and lost.
  generation=kept
  [ "$(md5sum <"$folder/UserEvents~.log" 2>/dev/null)" = "$first_log" ] || generation=lost
  printf '%s\t%d writers x %d lines\twritten %d\tgiven up %d\twritten over %d\ttorn %d\tduplicated %d\tolder generation %s\t%d ms\n' \
    "$mode" "$writers" "$lines" "$found" "$given_up" "$overwritten" "$torn" "$duplicates" "$generation" "$took" |
    tee -a "$test_dir/user_event_load.txt"
  lost=$((writers * lines - found))
  damaged=$((torn + duplicates))
}

ready_writers() { [ "$(find "$1" -name 'ready-*' | wc -l)" -eq "$writers" ]; }

run_load once
old_lost=$lost
run_load backoff
[ "$lost" -eq 0 ] || e2e_fail "the agent's writer lost $lost lines under the load"
[ "$damaged" -eq 0 ] || e2e_fail "the agent's writer left $damaged torn or duplicated lines"
[ "$generation" = kept ] || e2e_fail "the agents' rotations lost the first log"
e2e_say "lines lost: $old_lost with the old writer, $lost with the agent's"
