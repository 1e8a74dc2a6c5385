#!/usr/bin/env bash
# At 150 % display scaling (144 dpi) the agent declares itself DPI-aware and builds the log
# window from its 96-dpi layout times 1.5, rounding halves to even. The window is photographed
# into $IDLEWICK_E2E_WORK/screenshots/log-window-144.png.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

display_scaling_at 144

start_agent agent /log
wait_for_agent agent
poll 30 "the Log window" probe window Log
# 402 x 336 client; panel (0, 3) 402 x 291; text box (15, 6) 372 x 276 inside the panel;
# status line (16, 303) 372 x 25: each times 1.5, 4.5 and 22.5 rounding down to even.
expected=$(printf '%s\t%s\t%s\n' client 603 504
  printf '%s\t%s\t%s\t%s\t%s\n' IdlewickLogPanel 0 4 603 436 Edit 22 9 558 414 Static 24 454 558 38)
assert_geometry Log "the Log window's layout at 144 dpi" "$expected"
# Its start line shown, as the user would see the window. grep reads to the end: with -q it
# would leave at the match, and a probe still writing would fail the pipeline.
poll 30 "the start line in the Log window's text box" \
  eval 'probe children Log | grep -F "// Idlewick started //"'
photograph Log log-window-144.png
assert_running agent
assert_no_crash agent
