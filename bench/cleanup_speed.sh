#!/usr/bin/env bash
# Speed of the profile cleanup's deletion under Wine, against the system's own "cmd /c rd /s /q"
# of the same tree under Wine and against Linux's "rm -rf" (the floor: no Wine at all). Each
# round generates the same tree of cache folders afresh for each of the three, then times the
# whole command from here, Wine's process start included for both Windows commands.
#
# usage: bench/cleanup_speed.sh [FILES [ROUNDS]]   default 50000 files, 3 rounds
# Needs the win64 build first (tools/bench cleanup does both). The table goes to stdout and to
# build/bench/cleanup/result.txt; the figures are the medians of the rounds.
#
# This machine is a virtual one, and its host at times takes half of the processor time away
# for minutes: a command measured meanwhile says nothing of the code. So a command during which
# the host took more than 3 % of its wall time is run again on a fresh tree, up to
# IDLEWICK_BENCH_TRIES times (default 4); the least disturbed run counts, and one that stays
# disturbed is marked with * in the rounds and the table.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Its Wine programs start without address randomization (see tools/without-aslr).
[ -n "${IDLEWICK_ASLR_CHECKED:-}" ] || exec "$top/tools/without-aslr" bash "$0" "$@"
source "$top/tools/wine_session.sh"
files=${1:-50000}
rounds=${2:-3}
tries=${IDLEWICK_BENCH_TRIES:-4}
[[ $files =~ ^[1-9][0-9]*$ && $rounds =~ ^[1-9][0-9]*$ && $tries =~ ^[1-9][0-9]*$ ]] ||
  { echo "usage: bench/cleanup_speed.sh [FILES [ROUNDS]]" >&2; exit 2; }

bench_build=$top/build/win64/bench/cleanup_bench.exe
[ -f "$bench_build" ] || { echo "cleanup_speed: missing $bench_build: run tools/build" >&2; exit 1; }

work=$top/build/bench/cleanup
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Console programs only: no display is needed, and none is used.
unset WINESERVER WINELOADER WINEARCH DISPLAY

say() { printf '%s cleanup_speed: %s\n' "$(date +%T)" "$*"; }
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

trap 'end_wine "$WINEPREFIX"' EXIT
trap 'exit 130' INT TERM HUP

tree=$WINEPREFIX/drive_c/bench/tree
readonly tree_win='C:\bench\tree'

# make_tree: FILES files of 100 to 4,000 bytes in nested cache folders, as browsers keep them:
# ten profiles, each with a cache of 25 folders of 4 subfolders, and the files spread evenly.
make_tree() {
  rm -rf "$tree"
  python3 - "$tree" "$files" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
folders = [os.path.join(root, f"Profile {p}", "Cache", "Cache_Data", f"{d:02x}", f"s{s}")
           for p in range(10) for d in range(25) for s in range(4)]
for folder in folders:
    os.makedirs(folder)
for i in range(count):
    with open(os.path.join(folders[i % len(folders)], f"f_{i:06x}"), "wb") as out:
        out.write(b"x" * (100 + (i * 7919) % 3900))
PY
}

# settle: waits (at most a minute) until the disk has written back what the tree's generation
# left, so that no command pays for the one before it.
settle() {
  local waited=0
  sync
  while [ $waited -lt 60 ] && [ -r /proc/pressure/io ] &&
    awk '/^some/ { split($2, a, "="); exit !(a[2] > 1.0) }' /proc/pressure/io; do
    sleep 1
    waited=$((waited + 1))
  done
}

# The processor time taken from this virtual machine by its host so far, in milliseconds (the
# "steal" column of /proc/stat, summed over the processors): a neighbour's load shows here and
# in no other figure.
stolen_ms() { awk '/^cpu / { print $9 * 10; exit }' /proc/stat; }

# timed NAME COMMAND...: runs the command and prints its wall time and the processor time the
# host took meanwhile, in milliseconds; it must have removed the tree. Both go to the log too.
timed() {
  local name=$1 t0 t1 s0 stolen
  shift
  settle
  s0=$(stolen_ms)
  t0=$(now_ms)
  "$@" >>"$work/commands.log" 2>&1 || true
  t1=$(now_ms)
  stolen=$(($(stolen_ms) - s0))
  echo "$name: $((t1 - t0)) ms, $stolen ms of processor time stolen by the host" >>"$work/stolen.log"
  [ ! -e "$tree" ] || { echo "cleanup_speed: $* left the tree behind" >&2; exit 1; }
  echo "$((t1 - t0)) $stolen"
}

# disturbed MS STOLEN: whether the host took more than the allowed share of a command's time.
readonly allowed_percent=3
disturbed() { [ $(($2 * 100)) -gt $(($1 * allowed_percent)) ]; }

# measure NAME COMMAND...: times the command on a fresh tree until the host leaves it alone
# or the tries are spent, and prints the wall time of the least disturbed run in milliseconds,
# with a * when even that one was disturbed.
measure() {
  local try out ms stolen best_ms='' best_stolen=''
  for try in $(seq "$tries"); do
    make_tree
    out=$(timed "$@") || exit 1
    read -r ms stolen <<<"$out"
    if [ -z "$best_ms" ] || [ $((stolen * best_ms)) -lt $((best_stolen * ms)) ]; then
      best_ms=$ms best_stolen=$stolen
    fi
    disturbed "$ms" "$stolen" || break
    say "$1: the host took $stolen ms of $ms ms (try $try of $tries)" >&2
  done
  if disturbed "$best_ms" "$best_stolen"; then echo "$best_ms*"; else echo "$best_ms"; fi
}

# median FIGURE...: the middle figure; a * on a figure stays with it.
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

mkdir -p "$work"
: >"$work/commands.log"
: >"$work/stolen.log"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "preparing the Wine prefix $WINEPREFIX (about 20 s)"
  WINEARCH=win64 timeout 300 wineboot -i >"$work/wineboot.log" 2>&1
  timeout 120 wineserver -w
fi
mkdir -p "$WINEPREFIX/drive_c/bench"
cp "$bench_build" "$WINEPREFIX/drive_c/bench/"
# One server for all rounds, started before the first: no command pays for the session's start.
wineserver -p
wine cmd /c exit >/dev/null 2>&1

agent=() rd=() rm_rf=()
for round in $(seq "$rounds"); do
  agent+=("$(measure agent wine 'C:\bench\cleanup_bench.exe' "$tree_win")")
  rd+=("$(measure rd wine cmd /c rd /s /q "$tree_win")")
  rm_rf+=("$(measure rm_rf rm -rf "$tree")")
  say "round $round of $rounds: agent ${agent[-1]} ms, rd /s /q ${rd[-1]} ms, rm -rf ${rm_rf[-1]} ms"
done

a=$(median "${agent[@]}") r=$(median "${rd[@]}") l=$(median "${rm_rf[@]}")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b == 0 ? 0 : a / b) }'; }
{
  echo "removing $files files in $((10 * 25 * 4 + 10 * 3)) folders, median of $rounds rounds"
  echo "| command | ms | agent's time / this |"
  echo "|---|---|---|"
  echo "| the cleanup's deletion under Wine (cleanup_bench.exe) | $a | 1.00 |"
  echo "| cmd /c rd /s /q under Wine | $r | $(ratio "$a" "$r") |"
  echo "| rm -rf on Linux | $l | $(ratio "$a" "$l") |"
  case "$a $r $l" in
    *'*'*) echo "*: the host took more than $allowed_percent % of the time of every try of that command" ;;
  esac
} | tee "$work/result.txt"
