#!/usr/bin/env bash
# Many agents append to one UserEvents.log at once (a lab at 8:00, a pool of terminal servers at
# shift end). Twenty writers, all processes of one prefix (sharing modes hold only among the
# processes of one wineserver), each append LINES lines at the same moment, alternating login
# lines (full sharing) and end lines (shared for reading only), with the agent's writer: no line
# is lost and none is torn. The same load with the old writer (a plain append, one attempt for
# a login line, three 9 to 19 ms apart for an end line) is measured for comparison; the figures
# go to user_event_load.txt in the test folder.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
writers=20
lines=${USER_EVENT_LOAD_LINES:-500}
e2e_begin 64

# run_load MODE: the writers in MODE on a fresh folder; prints the lines lost.
run_load() {
  local mode=$1 folder_win="C:\\load-$1" folder=$WINEPREFIX/drive_c/load-$1 i
  mkdir -p "$folder"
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
  found=$(grep -c $'^2026-12-13 08:00:00\t\\(Login\\|Logoff (User)\\)\tLOAD[0-9]*\tline[0-9]*\r$' "$log" || true)
  torn=$(($(wc -l <"$log") - found))
  # Each writer's lines, by number, appear exactly once.
  local duplicates
  duplicates=$(cut -f3,4 "$log" | sort | uniq -d | wc -l)
  # A line written over by another writer is lost although its writer saw no failure.
  overwritten=$((writers * lines - found - given_up))
  printf '%s\t%d writers x %d lines\twritten %d\tgiven up %d\twritten over %d\ttorn %d\tduplicated %d\t%d ms\n' \
    "$mode" "$writers" "$lines" "$found" "$given_up" "$overwritten" "$torn" "$duplicates" "$took" |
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
e2e_say "lines lost: $old_lost with the old writer, $lost with the agent's"
