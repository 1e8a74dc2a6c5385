#!/usr/bin/env bash
# The notification message: a file of a few lines is shown at start-up in a window titled
# "Message", topmost, resizable, without a system menu or close box, sized to its word-wrapped
# text and centred on the screen, with its button in the bottom-right corner. Acknowledged, it
# hides. The administrator then replaces the file with a long text: at the next five-minute
# check the window comes back with the new text alone, kept on the screen with its button in
# view, and the text scrolls.
#   notification.sh 96|144
# The first window is photographed, on a display of the test's own, into
# $IDLEWICK_E2E_WORK/screenshots/notification-<dpi>.png, the long one into
# notification-long-<dpi>.png.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dpi=$1
e2e_begin 64 "notification_$dpi"

display_scaling_at "$dpi"

# 96-dpi units times the display factor, halves rounding to even (as the agent scales).
scale() { awk -v u="$1" -v f="$dpi" 'BEGIN { v = u * f / 96; r = int(v); if (v - r > 0.5 || (v - r == 0.5 && r % 2 == 1)) r++; print r }'; }
case $dpi in
  96) button_ini=() caption=Continue ;;
  144) button_ini=('ContinueButtonText=I have read this') caption='I have read this' ;;
  *) e2e_fail "no layout known for $dpi dpi" ;;
esac

file=$WINEPREFIX/drive_c/Messages/notice.txt
mkdir -p "$(dirname "$file")"
lines=('Welcome to the terminal server.' ''
  'Maintenance is planned for Saturday from 8:00 to 12:00: please save your work & log off before then. Sessions still open at 8:00 will be ended.'
  '' 'Your IT team')
printf '%s\r\n' "${lines[@]}" >"$file"
printf '%s\r\n' '[Notifications]' EnableNotificationMessage=1 \
  'NotificationMessageFilePath=C:\Messages\notice.txt' "${button_ini[@]}" >"$agent_dir/Idlewick2.ini"
start_agent_logged agent
started=$(now_ms)

window=class:IdlewickNotification
window_shown() { [ "$(probe window "$window" | cut -f2)" = 1 ]; }
poll 30 "the notification window" window_shown
[ "$(probe window Message | grep -c '^IdlewickNotification')" = 1 ] ||
  e2e_fail "the notification window is not titled \"Message\""
IFS=$'\t' read -r class_style window_style ex_style <<<"$(probe style "$window")"
((16#$class_style & 0x200)) || e2e_fail "the window's class lacks CS_NOCLOSE (style $class_style)"
((16#$window_style & 0x80000)) && e2e_fail "the window has a system menu (style $window_style)"
((16#$window_style & 0x40000)) || e2e_fail "the window has no sizing border (style $window_style)"
((16#$ex_style & 0x8)) || e2e_fail "the window is not topmost (extended style $ex_style)"

# shown_text: the text the window's label shows, CR LF as the probe escapes them.
shown_text() { probe children "$window" | awk -F'\t' 'toupper($1) == "EDIT" { print $2 }'; }
joined=$(printf '%s\\r\\n' "${lines[@]}")
joined=${joined%\\r\\n}
[ "$(shown_text)" = "$joined" ] || e2e_fail "the window shows \"$(shown_text)\", not \"$joined\""
[ "$(probe children "$window" | awk -F'\t' 'toupper($1) == "BUTTON" { print $2 }')" = "$caption" ] ||
  e2e_fail "the button does not read \"$caption\""

# check_layout: the resize rule's layout for the client size, the window on the screen and
# centred on it (Xvfb has no taskbar: the work area is the whole screen).
check_layout() {
  local w h
  read -r _ w h <<<"$(probe geometry "$window" | head -n 1)"
  local pw=$w ph=$((h - $(scale 43)))
  assert_geometry "$window" "the window's layout at $dpi dpi" "$(printf 'CLIENT\t%s\t%s\n' "$w" "$h"
    printf 'IDLEWICKPANEL\t0\t%s\t%s\t%s\n' "$(scale 3)" "$pw" "$ph"
    # The text's name for screen readers, never shown.
    printf 'STATIC\t0\t0\t0\t0\n'
    printf 'EDIT\t%s\t%s\t%s\t%s\n' "$(scale 15)" "$(scale 6)" $((pw - $(scale 31))) $((ph - $(scale 15)))
    printf 'BUTTON\t%s\t%s\t%s\t%s\n' $((w - $(scale 112))) $((h - $(scale 32))) "$(scale 100)" "$(scale 25)")"
  [ "$w" -ge "$(scale 124)" ] || e2e_fail "the window is only $w pixels wide: its button does not fit"
  IFS=$'\t' read -r _ left top right bottom <<<"$(probe rect "$window")"
  [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le "${screen_size[0]}" ] &&
    [ "$bottom" -le "${screen_size[1]}" ] ||
    e2e_fail "the window at ($left, $top)-($right, $bottom) is not inside the ${screen_size[0]} x ${screen_size[1]} screen"
  [ "$left" -eq $(((screen_size[0] - (right - left)) / 2)) ] &&
    [ "$top" -eq $(((screen_size[1] - (bottom - top)) / 2)) ] ||
    e2e_fail "the window at ($left, $top)-($right, $bottom) is not centred on the screen"
}
# label_scrolls: the label has its vertical scroll bar (WS_VSCROLL).
label_scrolls() {
  local style
  style=$(probe styles "$window" | awk -F'\t' 'toupper($1) == "EDIT" { print $2 }')
  [ -n "$style" ] && ((16#$style & 0x200000))
}

check_layout
label_scrolls && e2e_fail "the label of a short text has a scroll bar"
# The text wraps at a new window's label width.
read -r _ short_width _ <<<"$(probe geometry "$window" | head -n 1)"
[ "$short_width" -le "$(scale 492)" ] || e2e_fail "the window is wider ($short_width) than a new one"

photograph "$window" "notification-$dpi.png"

probe sysclose "$window" || e2e_fail "the window is gone"
probe close "$window" || e2e_fail "the window is gone"
window_shown || e2e_fail "the window closed on a close request"

# The button: WM_COMMAND with BN_CLICKED from the control 102.
[ "$(probe send "$window" 273 102 0)" = 0 ] || e2e_fail "the click on the button was not handled"
window_hidden() { [ "$(probe window "$window" | cut -f2)" = 0 ]; }
poll 10 "the window to hide after the click" window_hidden

# The administrator replaces the file with a text far taller than the screen. Its time must
# differ from the first one's by a second at least.
sleep 1.1
{
  echo 'The new terms of use'
  for i in $(seq 1 150); do echo "Paragraph $i: the same rules apply to every session on every computer."; done
} | sed 's/$/\r/' >"$file"
new_first='The new terms of use\r\nParagraph 1: the same rules apply to every session on every computer.\r\n'
# Shown is the last step of a showing: once the window is back, its text, size and place are
# final. The next check is 300 ticks after the start.
back_with_new_text() { window_shown && [[ $(shown_text) == "$new_first"* ]]; }
poll 330 "the window back with the changed file's text" back_with_new_text
elapsed=$((($(now_ms) - started) / 1000))
[ "$elapsed" -ge 280 ] || e2e_fail "the changed file was shown after $elapsed s, before the five-minute check"
[[ $(shown_text) == *Paragraph\ 150:* ]] || e2e_fail "the new text was cut short"
[[ $(shown_text) == *Welcome* ]] && e2e_fail "the old text is still in the window"
check_layout
label_scrolls || e2e_fail "the label of a text taller than the screen does not scroll"
read -r _ long_width _ <<<"$(probe geometry "$window" | head -n 1)"
# As wide as a new window's label allows, and a scroll bar more.
[ "$long_width" -le $(($(scale 492) + $(scale 40))) ] ||
  e2e_fail "the long text's window is $long_width pixels wide, wider than a new one and a scroll bar"
photograph "$window" "notification-long-$dpi.png"
assert_running agent
assert_no_crash agent
