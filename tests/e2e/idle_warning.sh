#!/usr/bin/env bash
# A Message level shows the warning window: titled "Idlewick", topmost, without a system menu
# or close box (WM_CLOSE and Close from the system menu are ignored), centred on the monitor,
# laid out from its 96-dpi design times the display factor, with the IdleMessage text (an
# ampersand shown as it is), an icon and a progress bar; counted input hides it.
#   idle_warning.sh 96|144
# The window is photographed, on a display of the test's own, into
# $IDLEWICK_E2E_WORK/screenshots/idle-warning-<dpi>.png.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dpi=$1
e2e_begin 64 "idle_warning_$dpi"

display_scaling_at "$dpi"

message='You have been away for a while & this session will be logged off in one minute. Move the mouse or press a key to stay.'
printf '%s\r\n' '[IdleActions]' IncludeInjectedInput=1 EnableIdleActions=1 IdleTime1=1 \
  IdleAction1=1 "IdleMessage=$message" >"$agent_dir/Idlewick2.ini"
start_agent_logged agent
warning=class:IdlewickWarning
warning_shown() { [ "$(probe window "$warning" | cut -f2)" = 1 ]; }
poll 100 "the warning window" warning_shown
has_agent_line "Idle Action 1: Message" || e2e_fail "the warning came without its level's line"
[ "$(probe window Idlewick | grep -c '^IdlewickWarning')" = 1 ] ||
  e2e_fail "the warning window is not titled \"Idlewick\""

IFS=$'\t' read -r class_style window_style ex_style <<<"$(probe style "$warning")"
((16#$window_style & 0x80000)) && e2e_fail "the warning has a system menu (style $window_style)"
((16#$class_style & 0x200)) || e2e_fail "the warning's class lacks CS_NOCLOSE (style $class_style)"
((16#$ex_style & 0x8)) || e2e_fail "the warning is not topmost (extended style $ex_style)"

assert_countdown_layout "$warning" "$dpi" "the warning"
text=$(probe children "$warning" | awk -F'\t' 'toupper($1) == "STATIC" { print $2 }')
[ "$text" = "$message" ] || e2e_fail "the warning shows \"$text\""

# Centred on the only monitor, halves truncated.
IFS=$'\t' read -r _ m_left m_top m_right m_bottom <<<"$(probe monitor)"
IFS=$'\t' read -r _ left top right bottom <<<"$(probe rect "$warning")"
[ "$left" -eq $((m_left + (m_right - m_left - (right - left)) / 2)) ] &&
  [ "$top" -eq $((m_top + (m_bottom - m_top - (bottom - top)) / 2)) ] ||
  e2e_fail "the warning at ($left, $top)-($right, $bottom) is not centred on ($m_left, $m_top)-($m_right, $m_bottom)"

# The bar has moved a little by now; the photograph shows the window as the user sees it.
sleep 3
photograph "$warning" "idle-warning-$dpi.png"

probe sysclose "$warning" || e2e_fail "the warning is gone"
probe close "$warning" || e2e_fail "the warning is gone"
warning_shown || e2e_fail "the warning closed on a close request"

send_input key:0x41:down key:0x41:up
warning_hidden() { [ "$(probe window "$warning" | cut -f2)" = 0 ]; }
poll 10 "the warning to hide after input" warning_hidden
assert_running agent
assert_no_crash agent
