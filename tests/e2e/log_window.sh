#!/usr/bin/env bash
# "/LOG" (in any case) opens the window titled "Log"; its text box shows the start line, the
# same line as Session.log, and a status label sits below the panel. The window has no close
# box and outlives every request to close it: Alt+F4 and a WM_CLOSE from another program. The
# window is photographed, on a display of the test's own, into
# $IDLEWICK_E2E_WORK/screenshots/log-window-96.png.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

start_agent_logged agent /LOG
logged=$(head -n 1 "$session_log")
logged=${logged%$'\r'}

poll 30 "the Log window on the display" has_visible_x_window Log
assert_one_window Log 1

# The line reaches the text box through the window's message queue: poll for it.
edit_has_line() {
  children=$(probe children Log) || return 1
  local text
  text=$(awk -F'\t' 'tolower($1) == "edit" { print $2 }' <<<"$children")
  # The probe writes CR LF inside a control's text as \r\n.
  [[ "\\r\\n$text\\r\\n" == *"\\r\\n$logged\\r\\n"* ]]
}
poll 30 "the start line in the Log window's text box" edit_has_line
# After the first tick the status line shows the idle time, as the user would see the window.
poll 30 "the Log window's status line" \
  eval 'probe children Log | awk -F"\t" "tolower(\$1) == \"static\" && \$2 != \"\"" | grep .'
photograph Log log-window-96.png
e2e_say "children of the Log window:"
printf '%s\n' "$children"

[ "$(awk -F'\t' 'tolower($1) == "edit"' <<<"$children" | wc -l)" -eq 1 ] ||
  e2e_fail "expected one text box in the Log window"
[ "$(awk -F'\t' 'tolower($1) == "static"' <<<"$children" | wc -l)" -eq 1 ] ||
  e2e_fail "the Log window has no status label"

style=$(probe style Log) || e2e_fail "the Log window is gone"
IFS=$'\t' read -r class_style window_style _ <<<"$style"
((16#$window_style & 0x80000)) && e2e_fail "the Log window has a system menu (style $window_style)"
((16#$class_style & 0x200)) || e2e_fail "the Log window's class lacks CS_NOCLOSE (style $class_style)"
# The probe returns once the window has handled the request, so the window is looked at at once.
probe sysclose Log || e2e_fail "the Log window is gone"
assert_one_window Log 1
probe close Log || e2e_fail "the Log window is gone"
assert_one_window Log 1
has_visible_x_window Log || e2e_fail "the Log window is no longer on the display"
assert_running agent
assert_no_crash agent
