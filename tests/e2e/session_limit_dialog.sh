#!/usr/bin/env bash
# More live sessions of the user than SessionLimit show the session-limit dialog: titled
# "Idlewick", topmost, resizable, without a system menu or close box (close requests are
# ignored), centred on the screen, laid out from its 96-dpi design times the display factor,
# with a picture, the message with its placeholders filled in (matched ignoring case), a
# countdown bar and the two buttons, captioned by default or as configured. Logoff logs the
# session off at once: its user event, its session file deleted, the other computer's file
# untouched, the agent ended with exit code 0.
#   session_limit_dialog.sh 96|144
# The session folder is a folder of the test mapped as drive S: of the prefix. The dialog is
# photographed, on a display of the test's own, into
# $IDLEWICK_E2E_WORK/screenshots/session-limit-<dpi>.png.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dpi=$1
computer=IDLE-PC1
e2e_begin 64 "session_limit_dialog_$dpi" "$computer"

display_scaling_at "$dpi"
share_sessions_with_other
record_logoffs
other_written=$(stat -c %y "$folder/$other")

message='{Sessions} sessions run in your name, the first on {FIRSTSESSION}. Log off here, or continue and the session on {firstSession} will be logged off.'
shown_message='2 sessions run in your name, the first on OTHERPC. Log off here, or continue and the session on OTHERPC will be logged off.'
case $dpi in
  96) buttons=() captions=(Logoff Continue) ;;
  144)
    buttons=('LogoffButtonText=Log off here' 'ContinueButtonText=Keep working')
    captions=('Log off here' 'Keep working')
    ;;
  *) e2e_fail "no layout known for $dpi dpi" ;;
esac
printf '%s\r\n' '[Sessions]' 'SessionDataPath=S:\Sessions' EnableSessionLimit=1 SessionLimit=1 \
  "SessionLimitMessage=$message" "${buttons[@]}" >"$agent_dir/Idlewick2.ini"
started=$(local_now)
WINEDLLOVERRIDES=$logoff_overrides start_agent_logged agent
# What GetUserNameW and GetComputerNameW give the agent.
[ "$(summary_value "$session_log" User)" = "$user_name ($computer)" ] ||
  e2e_fail "the agent runs as \"$(summary_value "$session_log" User)\", not as \"$user_name ($computer)\""

dialog=class:IdlewickSessionLimit
dialog_shown() { [ "$(probe window "$dialog" | cut -f2)" = 1 ]; }
poll 30 "the session-limit dialog" dialog_shown
own=$(cd "$folder" && ls -d _* | grep -vxF "$other")
[[ $own =~ ^_"$user_name".[0-9]{14}."$computer"$ ]] ||
  e2e_fail "the agent did not register one session file of its own: $own"

[ "$(probe window Idlewick | grep -c '^IdlewickSessionLimit')" = 1 ] ||
  e2e_fail "the session-limit dialog is not titled \"Idlewick\""
IFS=$'\t' read -r class_style window_style ex_style <<<"$(probe style "$dialog")"
((16#$class_style & 0x200)) || e2e_fail "the dialog's class lacks CS_NOCLOSE (style $class_style)"
((16#$window_style & 0x80000)) && e2e_fail "the dialog has a system menu (style $window_style)"
((16#$window_style & 0x40000)) || e2e_fail "the dialog has no sizing border (style $window_style)"
((16#$ex_style & 0x8)) || e2e_fail "the dialog is not topmost (extended style $ex_style)"

# 404 x 220 client; panel (0, 3) 404 x 177 with the picture (15, 15) 48 x 48, the message
# (72, 6) 315 x 126 and the bar (15, 135) 372 x 24 inside; the buttons (184, 188) and
# (292, 188), 100 x 25, on the window. At 144 dpi each times 1.5, halves rounding to even.
case $dpi in
  96) sizes=(404 220 0 3 404 177 15 15 48 48 72 6 315 126 15 135 372 24 184 188 100 25 292 188 100 25) ;;
  144) sizes=(606 330 0 4 606 266 22 22 72 72 108 9 472 189 22 202 558 36 276 282 150 38 438 282 150 38) ;;
esac
expected=$(printf 'client\t%s\t%s\n' "${sizes[@]:0:2}"
  printf 'IdlewickPanel\t%s\t%s\t%s\t%s\n' "${sizes[@]:2:4}"
  printf 'IdlewickPicture\t%s\t%s\t%s\t%s\n' "${sizes[@]:6:4}"
  printf 'Static\t%s\t%s\t%s\t%s\n' "${sizes[@]:10:4}"
  printf 'msctls_progress32\t%s\t%s\t%s\t%s\n' "${sizes[@]:14:4}"
  printf 'Button\t%s\t%s\t%s\t%s\n' "${sizes[@]:18:8}")
assert_geometry "$dialog" "the dialog's layout at $dpi dpi" "$expected"
texts=$(probe children "$dialog" | awk -F'\t' 'toupper($1) == "STATIC" || toupper($1) == "BUTTON" { print $2 }')
[ "$texts" = "$(printf '%s\n' "$shown_message" "${captions[@]}")" ] ||
  e2e_fail "the dialog shows: $texts"

# Centred on the screen, halves truncated.
IFS=$'\t' read -r _ left top right bottom <<<"$(probe rect "$dialog")"
[ "$left" -eq $(((screen_size[0] - (right - left)) / 2)) ] &&
  [ "$top" -eq $(((screen_size[1] - (bottom - top)) / 2)) ] ||
  e2e_fail "the dialog at ($left, $top)-($right, $bottom) is not centred on the ${screen_size[0]} x ${screen_size[1]} screen"

photograph "$dialog" "session-limit-$dpi.png"

probe sysclose "$dialog" || e2e_fail "the dialog is gone"
probe close "$dialog" || e2e_fail "the dialog is gone"
dialog_shown || e2e_fail "the dialog closed on a close request"

# Logoff: WM_COMMAND with BN_CLICKED from the control 104.
[ "$(probe send "$dialog" 273 104 0)" = 0 ] || e2e_fail "the click on Logoff was not handled"
rc=$(wait_exit agent 30)
[ "$rc" -eq 0 ] || e2e_fail "the agent ended with exit code $rc, not 0"
assert_no_crash agent
assert_user_events "$folder/UserEvents.log" "Login"$'\t'"$computer" \
  "Session Limit User Choice: Logoff"$'\t'"$computer"
! [[ ${user_event_stamps[0]} < $started ]] ||
  e2e_fail "the login is stamped ${user_event_stamps[0]}, before the agent started ($started)"
# The dialog gives up by itself only 30 s after it was shown, after the login.
[ $(($(date -d "${user_event_stamps[1]}" +%s) - $(date -d "${user_event_stamps[0]}" +%s))) -lt 30 ] ||
  e2e_fail "the logoff came 30 s or more after the login: the click was not what logged off"
[ ! -e "$folder/$own" ] || e2e_fail "the agent's session file $own is still there"
[ "$(stat -c %y "$folder/$other")" = "$other_written" ] && [ ! -s "$folder/$other" ] ||
  e2e_fail "the other computer's session file was touched"
poll 10 "the logoff request to be recorded" has_lines "$wineboot_calls" 1
# ExitWindowsEx without EWX_FORCE, as Wine passes it on.
[ "$(cat "$wineboot_calls")" = "--end-session --shutdown" ] ||
  e2e_fail "expected one logoff request, not: $(cat "$wineboot_calls")"
