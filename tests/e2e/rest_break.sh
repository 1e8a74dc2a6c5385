#!/usr/bin/env bash
# With rest breaks on, a WorkingPeriod of one minute and a BreakPeriod of one minute, the user
# who keeps working (input every few seconds, so the idle time never reaches the break) gets a
# suggestion on the first tick after a minute: "Break Suggestion" is logged and the window
# "Time for a Break?" appears, topmost, with a system menu and close box but no sizing border,
# centred on the screen, laid out from its 96-dpi design times the display factor, with a
# picture, RestBreakMessage with its placeholders filled in (matched ignoring case) and a bar.
# Input does not hide it; a click on its close box does.
#   rest_break.sh 96|144
# The window is photographed, on a display of the test's own, into
# $IDLEWICK_E2E_WORK/screenshots/rest-break-<dpi>.png.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dpi=$1
e2e_begin 64 "rest_break_$dpi"

display_scaling_at "$dpi"

message='You have been working for {WorkingPeriod} minute without a real pause. Stand up, look out of the window & rest your eyes for {RESTBREAKLENGTH} minute ({workingperiod}/{restBreakLength}).'
shown_message='You have been working for 1 minute without a real pause. Stand up, look out of the window & rest your eyes for 1 minute (1/1).'
printf '%s\r\n' '[IdleActions]' IncludeInjectedInput=1 '[RestBreaks]' EnableRestBreaks=1 \
  WorkingPeriod=1 BreakPeriod=1 "RestBreakMessage=$message" >"$agent_dir/Idlewick2.ini"
started=$(date +%s)
start_agent_logged agent
ready=$(date +%s)
[ "$(summary_value "$session_log" WorkingPeriod)" = 60000 ] || e2e_fail "the INI was not read"

# The user keeps working: a counted key (F15, which nothing acts on) every ten seconds, well
# inside the one-minute break, checked whenever the test waits.
last_input=$(now_ms)
keep_working() {
  if [ $(($(now_ms) - last_input)) -ge 10000 ]; then
    send_input key:0x7E:down key:0x7E:up
    last_input=$(now_ms)
  fi
}
suggestion=class:IdlewickRestBreak
shown_state() { probe window "$suggestion" | cut -f2; }
suggestion_shown() { keep_working && [ "$(shown_state)" = 1 ]; }
poll 100 "the rest-break suggestion" suggestion_shown
has_agent_line "Break Suggestion" || e2e_fail "the suggestion came without its line"
suggested=$(stamped_line "Break Suggestion")
e2e_say "the suggestion came $((suggested - started)) s after the start"
# A minute after the start although input came all the while; the one-second tick, the log's
# whole seconds and the agent's own start allow a few seconds more.
[ "$suggested" -ge $((started + 60)) ] && [ "$suggested" -le $((ready + 63)) ] ||
  e2e_fail "the suggestion came $((suggested - started)) s after the start, not about 60 s"

[ "$(probe window 'Time for a Break?' | grep -c '^IdlewickRestBreak')" = 1 ] ||
  e2e_fail "the suggestion is not titled \"Time for a Break?\""
IFS=$'\t' read -r class_style window_style ex_style <<<"$(probe style "$suggestion")"
((16#$window_style & 0x80000)) || e2e_fail "the suggestion has no system menu (style $window_style)"
((16#$window_style & 0x40000)) && e2e_fail "the suggestion has a sizing border (style $window_style)"
((16#$class_style & 0x200)) && e2e_fail "the suggestion's class has CS_NOCLOSE (style $class_style)"
((16#$ex_style & 0x8)) || e2e_fail "the suggestion is not topmost (extended style $ex_style)"

assert_countdown_layout "$suggestion" "$dpi" "the suggestion"
text=$(probe children "$suggestion" | awk -F'\t' 'toupper($1) == "STATIC" { print $2 }')
[ "$text" = "$shown_message" ] || e2e_fail "the suggestion shows \"$text\""

# Centred on the screen, halves truncated.
IFS=$'\t' read -r _ left top right bottom <<<"$(probe rect "$suggestion")"
[ "$left" -eq $(((screen_size[0] - (right - left)) / 2)) ] &&
  [ "$top" -eq $(((screen_size[1] - (bottom - top)) / 2)) ] ||
  e2e_fail "the suggestion at ($left, $top)-($right, $bottom) is not centred on the ${screen_size[0]} x ${screen_size[1]} screen"

# Work goes on while it is shown; the bar moves meanwhile, and the photograph shows it.
sleep 5
keep_working
[ "$(shown_state)" = 1 ] || e2e_fail "input hid the suggestion"
photograph "$suggestion" "rest-break-$dpi.png"

# A click on the close box, at the right end of the title bar (the display is the test's own,
# so its pointer may move; it goes back to its corner after).
IFS=$'\t' read -r _ _ client_top client_right _ <<<"$(probe client "$suggestion")"
caption=$((client_top - top))
xdotool mousemove "$((client_right - caption / 2))" "$((top + caption / 2))" click 1 ||
  e2e_fail "could not click the close box"
xdotool mousemove "${pointer_corner[@]}"
suggestion_hidden() { [ "$(shown_state)" = 0 ]; }
poll 10 "the suggestion to hide after a click on its close box" suggestion_hidden
assert_agent_lines "Break Suggestion"
assert_running agent
assert_no_crash agent
