#!/usr/bin/env bash
# Fixture clean-up for the end-to-end tests (ctest FIXTURES_CLEANUP): ends any Wine session a
# test left behind and the run's Xvfb. The templates stay for the next run.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

for prefix in "$e2e_work"/tests/*/prefix*; do
  [ -d "$prefix" ] && end_wine_session "$prefix"
done

stop_run_xvfb
e2e_say "display closed"
