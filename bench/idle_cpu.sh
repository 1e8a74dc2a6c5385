#!/usr/bin/env bash
# Idle CPU of the agent under Wine, against the least a hidden program with a one-second timer
# costs (bench/idle_baseline.c). Each program runs alone in the same fresh Wine prefix with a
# wineserver of its own, with no input and no configuration, so nothing but its waiting costs.
# After it settles, the CPU time of its Linux process and of the prefix's wineserver is taken
# over the measuring window, from utime + stime in /proc/<pid>/stat. The server's share counts:
# every wake-up of a Wine program is a round trip to the server.
#
# usage: bench/idle_cpu.sh [SECONDS]      measuring window per program, default 60
#   IDLEWICK_BENCH_SETTLE  seconds each program runs before the window opens, default 10
# Needs tools/build first (tools/bench idle does both). Without $DISPLAY it starts an Xvfb.
# The table goes to stdout and to build/bench/idle_cpu/result.txt.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Its Wine programs start without address randomization (see tools/without-aslr).
[ -n "${IDLEWICK_ASLR_CHECKED:-}" ] || exec "$top/tools/without-aslr" bash "$0" "$@"
source "$top/tools/wine_session.sh"
seconds=${1:-60}
settle=${IDLEWICK_BENCH_SETTLE:-10}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "usage: bench/idle_cpu.sh [SECONDS]" >&2; exit 2; }
[[ $settle =~ ^[0-9]+$ ]] || { echo "idle_cpu: IDLEWICK_BENCH_SETTLE must be whole seconds" >&2; exit 2; }

agent_build=$top/dist/win64/idlewick.exe
baseline_build=$top/build/win64/bench/idle_baseline.exe
recorder_build=$top/build/win64/tests/e2e/helpers/recorder.exe
for f in "$agent_build" "$baseline_build" "$recorder_build"; do
  [ -f "$f" ] || { echo "idle_cpu: missing $f: run tools/build" >&2; exit 1; }
done

work=$top/build/bench/idle_cpu
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
# No offers to install Mono or Gecko, no menu entries written into the home folder; the
# system folder's schtasks.exe is the stand-in below, not Wine's builtin.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;schtasks.exe=n"
unset WINESERVER WINELOADER WINEARCH

readonly agent_win='C:\Program Files\Idlewick\idlewick.exe'
readonly baseline_win='C:\idlewick-bench\idle_baseline.exe'
clock_ticks=$(getconf CLK_TCK)

say() { printf '%s idle_cpu: %s\n' "$(date +%T)" "$*"; }
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# poll SECONDS DESCRIPTION COMMAND...
poll() {
  local deadline=$(($(now_ms) + $1 * 1000)) what=$2
  shift 2
  until "$@" >/dev/null 2>&1; do
    if [ "$(now_ms)" -ge "$deadline" ]; then
      echo "idle_cpu: timed out waiting for $what" >&2
      exit 1
    fi
    sleep 0.2
  done
}

alive() { [ -r "/proc/$1/stat" ] && [[ $(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) != Z ]]; }

xvfb_pid=''
program_pid=''
finish() {
  local status=$?
  trap - EXIT
  set +e
  end_wine "$WINEPREFIX"
  # With their server gone the Wine programs end.
  if [ -n "$program_pid" ]; then
    local deadline=$(($(now_ms) + 10000))
    while kill -0 "$program_pid" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.1; done
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

# Processes of this prefix's Wine session are told apart from other prefixes' by their
# environment.
in_prefix() {
  tr '\0' '\n' 2>/dev/null <"/proc/$1/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"
}

# windows_pid WINDOWS-PATH: the Linux pid of the running Windows program. Wine rewrites a
# process's command line to the Windows one once the program is loaded (before that, the
# loader and the path are its first words), so the first word is exactly the path then.
windows_pid() {
  local dir pid first found=''
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    first=$(tr '\0' '\n' 2>/dev/null <"$dir/cmdline" | head -n 1) || continue
    [ "${first,,}" = "${1,,}" ] || continue
    in_prefix "$pid" || continue
    [ -z "$found" ] || { echo "idle_cpu: two processes run $1: $found and $pid" >&2; return 1; }
    found=$pid
  done
  [ -n "$found" ] && echo "$found"
}

# The prefix's wineserver: its name, and the prefix in its environment.
wineserver_pid() {
  local dir pid found=''
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [[ $(cat "$dir/comm" 2>/dev/null) == wineserver* ]] || continue
    in_prefix "$pid" || continue
    [ -z "$found" ] || { echo "idle_cpu: two wineservers for $WINEPREFIX" >&2; return 1; }
    found=$pid
  done
  [ -n "$found" ] && echo "$found"
}

# cpu_ms PID: user + system CPU time of the whole process (all its threads), in milliseconds.
# The name in field 2 may hold blanks, so the fields are counted after its closing ")".
cpu_ms() {
  local stat fields
  stat=$(cat "/proc/$1/stat") || return 1
  read -r -a fields <<<"${stat##*) }"
  # After the name: field 3 (state) is index 0, utime (14) index 11, stime (15) index 12.
  echo $(((fields[11] + fields[12]) * 1000 / clock_ticks))
}

# wakeups PID: how often the program's main thread has gone to sleep and been woken.
wakeups() { sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "/proc/$1/status"; }

# measure LABEL WINDOWS-PATH: runs the program alone in the prefix and appends
# "LABEL process-ms-per-minute server-ms-per-minute" to the results.
measure() {
  local label=$1 program=$2
  say "$label: starting $program"
  (
    set +e
    setsid wine "$program" >"$work/$label.out" 2>"$work/$label.err"
    echo $? >"$work/$label.rc"
  ) &
  program_pid=$!
  poll 60 "$program to run" windows_pid "$program"
  local pid server
  pid=$(windows_pid "$program")
  server=$(wineserver_pid) || { echo "idle_cpu: no wineserver for $WINEPREFIX" >&2; exit 1; }
  say "$label: Linux pid $pid, wineserver pid $server; settling ${settle}s"
  sleep "$settle"

  local p0 s0 w0 t0 p1 s1 w1 t1
  t0=$(now_ms) p0=$(cpu_ms "$pid") s0=$(cpu_ms "$server") w0=$(wakeups "$pid")
  sleep "$seconds"
  t1=$(now_ms) p1=$(cpu_ms "$pid") s1=$(cpu_ms "$server") w1=$(wakeups "$pid")
  alive "$pid" || { echo "idle_cpu: $program ended during the measurement" >&2; exit 1; }
  local elapsed=$((t1 - t0))
  results+=("$label $(((p1 - p0) * 60000 / elapsed)) $(((s1 - s0) * 60000 / elapsed))")
  say "$label: $((p1 - p0)) ms process, $((s1 - s0)) ms wineserver, $((w1 - w0)) wake-ups of the main thread in ${elapsed} ms"

  end_wine "$WINEPREFIX"
  local deadline=$(($(now_ms) + 10000))
  while kill -0 "$program_pid" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.1; done
  program_pid=''
}

# ratio A B: A/B with one decimal, or "-" when B is 0.
ratio() {
  if [ "$2" -eq 0 ]; then echo '-'; else
    local tenths=$(((10 * $1 + $2 / 2) / $2))
    echo "$((tenths / 10)).$((tenths % 10))"
  fi
}

mkdir -p "$work"
if [ -z "${DISPLAY:-}" ]; then
  rm -f "$work/display.number"
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$work/display.number" </dev/null >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  poll 20 "Xvfb to start" test -s "$work/display.number"
  export DISPLAY=":$(tr -dc '0-9' <"$work/display.number")"
  poll 10 "the display $DISPLAY" xdpyinfo -display "$DISPLAY"
  say "virtual display $DISPLAY"
fi

# A fresh prefix for every run, so nothing an earlier run left behind (a scheduled task, a
# log grown long, a changed setting) takes part.
end_wine "$WINEPREFIX"
rm -rf "$WINEPREFIX"
say "preparing the Wine prefix $WINEPREFIX (about 20 s)"
WINEARCH=win64 timeout 300 wineboot -i >"$work/wineboot.log" 2>&1
timeout 120 wineserver -w
# Like the end-to-end tests: a stand-in for the system folder's schtasks.exe, which the agent
# starts, so that Wine's task scheduler service does not start and add its own load to the
# agent's minute.
agent_dir="$WINEPREFIX/drive_c/Program Files/Idlewick"
mkdir -p "$agent_dir" "$WINEPREFIX/drive_c/idlewick-bench"
cp "$agent_build" "$agent_dir/idlewick.exe"
rm -f "$WINEPREFIX/drive_c/windows/system32/schtasks.exe"
cp "$recorder_build" "$WINEPREFIX/drive_c/windows/system32/schtasks.exe"
cp "$baseline_build" "$WINEPREFIX/drive_c/idlewick-bench/idle_baseline.exe"

results=()
measure idle_baseline.exe "$baseline_win"
measure idlewick.exe "$agent_win"

read -r _ base_process base_server <<<"${results[0]}"
read -r _ agent_process agent_server <<<"${results[1]}"
{
  echo "Idle CPU under $(wine --version), ${seconds} s per program after ${settle} s to settle, $(date '+%Y-%m-%d %H:%M')"
  printf '%-18s %18s %21s %16s\n' program "process ms/min" "wineserver ms/min" "total ms/min"
  for row in "${results[@]}"; do
    read -r name process server <<<"$row"
    printf '%-18s %18s %21s %16s\n' "$name" "$process" "$server" "$((process + server))"
  done
  printf '%-18s %18s %21s %16s\n' "agent/baseline" "$(ratio "$agent_process" "$base_process")" \
    "$(ratio "$agent_server" "$base_server")" \
    "$(ratio $((agent_process + agent_server)) $((base_process + base_server)))"
} | tee "$work/result.txt"
