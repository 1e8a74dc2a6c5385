#!/usr/bin/env bash
# The profile cleanup while another process keeps swapping the folders it cleans for symbolic
# links to a folder of precious files: a Linux process renames a folder of the temporary folder
# away, puts a link to the precious folder in its place and puts the folder back, over and over,
# at every depth, all the while the agent empties the temporary folder: once at start-up (the
# marker is missing) and once at a logoff. Not one precious file may be lost, and the cleanup
# must still have deleted the tree.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

temp=$WINEPREFIX/drive_c/users/$user_name/Temp
marker=$WINEPREFIX/drive_c/users/$user_name/AppData/Local/Idlewick2/Cleanup.dat
precious=$test_dir/precious
# Each folder holds enough files for the cleanup to share them between two threads.
readonly folders=30 files_per_folder=40

# Precious files under names of their own. Wine's server deletes by path: a file opened through
# its folder's handle is unlinked at its close by the path it had, so a folder swapped at that
# very instant sends the unlink through the link, whatever the program asked; a precious file
# of the cache file's name would then go (seen here once in three loaded runs). Windows deletes
# the file object itself. So this test catches what the agent decides (listing, entering or
# deleting a link's content finds these files at every step), and the simulated desktop's
# swap test covers a cache file's name in the precious folder.
mkdir -p "$precious/sub"
for i in $(seq -w 1 $files_per_folder); do
  echo precious >"$precious/p$i"
  echo precious >"$precious/sub/p$i"
done
precious_count=$(find "$precious" -type f | wc -l)

# fill_temp: the temporary folder anew, FOLDERS folders each with files and a subfolder of files.
fill_temp() {
  local d i
  for d in $(seq -w 1 $folders); do
    mkdir -p "$temp/d$d/sub"
    for i in $(seq -w 1 $files_per_folder); do
      echo cache >"$temp/d$d/f$i"
      echo cache >"$temp/d$d/sub/f$i"
    done
  done
}

# start_swapper LABEL: swaps folders of the temporary folder for links to the precious folder
# until LABEL.stop appears (or a minute has passed); counts its swaps in LABEL.swaps. It returns
# once the first swap is done (LABEL.swapping), so that no cleanup can be over before the
# swapping has begun.
start_swapper() {
  local label=$1
  rm -f "$test_dir/$label.stop" "$test_dir/$label.swaps" "$test_dir/$label.swapping"
  python3 - "$temp" "$precious" "$test_dir/$label" <<'PY' &
import os, random, sys, time
temp, precious, label = sys.argv[1:]
temp = os.path.realpath(temp)
folders = [os.path.join(temp, d, s) for d in sorted(os.listdir(temp)) for s in ("", "sub")]
swaps, deadline = 0, time.monotonic() + 60
while not os.path.exists(label + ".stop") and time.monotonic() < deadline:
    folder = random.choice(folders).rstrip("/")
    away = folder + ".away"
    try:
        # Never below a link left by a failed swap, never touching what it points at.
        if os.path.realpath(folder) != folder:
            raise OSError
        os.rename(folder, away)
    except OSError:
        time.sleep(0.001)  # gone already: no busy loop once the cleanup is done
        continue
    try:
        os.symlink(precious, folder)
        swaps += 1
        if swaps == 1:
            open(label + ".swapping", "w").close()
        time.sleep(0.001)
        os.unlink(folder)  # the link itself, never what it points at
    except OSError:
        pass
    try:
        os.rename(away, folder)
    except OSError:
        pass
with open(label + ".swaps", "w") as out:
    out.write(str(swaps))
PY
  e2e_background+=($!)
  poll 10 "the swapper's first swap" test -f "$test_dir/$label.swapping"
}

stop_swapper() {
  touch "$test_dir/$1.stop"
  poll 10 "the swapper to stop" test -f "$test_dir/$1.swaps"
  # A link left by an interrupted swap is not the cleanup's doing.
  find "$temp" -type l -delete
}

# assert_precious_kept WHEN: every precious file is there with its content, and the cleanup
# deleted most of the tree (what a swap had moved away at that moment may stay).
assert_precious_kept() {
  local left swaps
  left=$(grep -rlx precious "$precious" | wc -l)
  [ "$left" -eq "$precious_count" ] ||
    e2e_fail "$1: $((precious_count - left)) of $precious_count precious files lost"
  swaps=$(cat "$test_dir/$2.swaps")
  [ "$swaps" -gt 0 ] || e2e_fail "$1: no swap happened"
  left=$(find "$temp" -type f | wc -l)
  [ "$left" -lt $((folders * files_per_folder)) ] ||
    e2e_fail "$1: the cleanup left $left of $((2 * folders * files_per_folder)) files"
  e2e_say "$1: $swaps swaps, $precious_count precious files kept, $left cache files left"
}

printf '%s\r\n' '[General]' Cleanup=1 >"$agent_dir/Idlewick2.ini"

# At start-up: the marker is missing, so a first cleanup runs.
fill_temp
start_swapper startup
start_agent agent
poll 30 "the start-up cleanup's marker" test -f "$marker"
stop_swapper startup
assert_precious_kept "start-up cleanup" startup

# At a logoff that the user starts: the logoff tasks clean again.
wait_for_agent agent
fill_temp
start_swapper logoff
send_message Idlewick 0x11 0 0x80000000 >/dev/null || e2e_fail "the agent does not answer"
rc=$(wait_exit agent 30)
[ "$rc" -eq 0 ] || e2e_fail "the agent ended with exit code $rc, not 0"
stop_swapper logoff
assert_no_crash agent
[ "$(agent_lines | grep -cxF Cleanup)" -eq 2 ] ||
  e2e_fail "expected a cleanup at start-up and one at the logoff: $(agent_lines)"
assert_precious_kept "logoff cleanup" logoff
