#!/usr/bin/env bash
# Fixture clean-up for the end-to-end tests (ctest FIXTURES_CLEANUP): ends any Wine session, any
# display and any FUSE share that a test left behind, as one that ctest killed at its time-out
# does. The templates stay for the next run.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

for dir in "$e2e_work"/tests/*/; do
  for prefix in "$dir"prefix*; do
    [ -d "$prefix" ] && end_wine_session "$prefix"
  done
  stop_display "${dir%/}"
  unmount_under "${dir%/}"
done
stop_display "$e2e_work"
e2e_say "no test's Wine session, display or share is left"
