#!/usr/bin/env bash
# Fixture clean-up for the end-to-end tests (ctest FIXTURES_CLEANUP): ends any Wine session a
# test left behind and the run's Xvfb. The templates stay for the next run.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

for prefix in "$e2e_work"/tests/*/prefix; do
  [ -d "$prefix" ] && end_wine_session "$prefix"
done

if [ -f "$e2e_work/xvfb.pid" ]; then
  pid=$(cat "$e2e_work/xvfb.pid")
  if is_our_xvfb "$pid"; then
    kill "$pid"
    poll 10 "Xvfb to end" xvfb_gone "$pid"
  fi
fi
rm -f "$e2e_work/display" "$e2e_work/display.number" "$e2e_work/xvfb.pid"
e2e_say "display closed"
