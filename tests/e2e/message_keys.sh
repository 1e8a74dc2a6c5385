#!/usr/bin/env bash
# The message windows from the keyboard, with keys typed into the X display (xdotool) as a user
# types them:
#   notification  the window comes up with its one button focused; Tab moves to the text and
#                 Shift+Tab back; Esc does nothing (the window has no close box); Enter, with
#                 the focus in the text, presses the button and the window hides.
#   limit         the session-limit dialog comes up with Continue focused, not Logoff; Esc
#                 chooses nothing; Tab moves to Logoff and Shift+Tab back; Space presses
#                 Continue: the other session gets its order and this one goes on.
#   limit_logoff  Tab to Logoff and Enter: the user means it, and the session logs off.
#   rest_break    the suggestion (a minute of work) hides on Esc, as on its close box.
#   message_keys.sh notification|limit|limit_logoff|rest_break
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
case_name=$1
computer=KEYS-PC1
e2e_begin 64 "message_keys_$case_name" "$computer"

# type KEY...: the keys, pressed and released one after the other, into the display.
type_keys() { xdotool key --delay 50 "$@" || e2e_fail "xdotool could not type $*"; }
# focus_is CLASS TEXT-PREFIX: the control with the keyboard focus (class in any case). The probe
# sees a button's caption, not an edit control's text.
focus_is() {
  local class text
  IFS=$'\t' read -r class text <<<"$(probe focus)" || return 1
  [ "${class^^}" = "${1^^}" ] && [[ $text == "$2"* ]]
}
shown_state() { probe window "$1" | cut -f2; }
is_shown() { [ "$(shown_state "$1")" = 1 ]; }
is_hidden() { [ "$(shown_state "$1")" = 0 ]; }

case $case_name in
  notification)
    window=class:IdlewickNotification
    mkdir -p "$WINEPREFIX/drive_c/Messages"
    printf '%s\r\n' 'The terms of use have changed.' 'Please read them.' \
      >"$WINEPREFIX/drive_c/Messages/notice.txt"
    printf '%s\r\n' '[Notifications]' EnableNotificationMessage=1 \
      'NotificationMessageFilePath=C:\Messages\notice.txt' >"$agent_dir/Idlewick2.ini"
    start_agent_logged agent
    poll 30 "the notification" is_shown "$window"
    poll 10 "the focus on the button" focus_is Button Continue
    # Screen readers name the text after the hidden static text just before it.
    probe children "$window" | awk -F'\t' '{ print toupper($1) "\t" $2 }' |
      grep -A1 -x $'STATIC\tMessage' | grep '^EDIT' >/dev/null ||
      e2e_fail "the text has no name before it: $(probe children "$window")"
    type_keys Tab
    poll 10 "the focus on the text after Tab" focus_is Edit ''
    type_keys shift+Tab
    poll 10 "the focus back on the button after Shift+Tab" focus_is Button Continue
    # Esc is ignored: the Tab after it is still heard by the shown window.
    type_keys Escape Tab
    poll 10 "the focus on the text after Esc and Tab" focus_is Edit ''
    is_shown "$window" || e2e_fail "Esc hid the notification"
    type_keys Return
    poll 10 "the notification to hide on Enter" is_hidden "$window"
    ;;
  limit | limit_logoff)
    window=class:IdlewickSessionLimit
    share_sessions_with_other
    record_logoffs
    printf '%s\r\n' '[Sessions]' 'SessionDataPath=S:\Sessions' EnableSessionLimit=1 SessionLimit=1 \
      >"$agent_dir/Idlewick2.ini"
    WINEDLLOVERRIDES=$logoff_overrides start_agent_logged agent
    poll 30 "the session-limit dialog" is_shown "$window"
    poll 10 "the focus on Continue" focus_is Button Continue
    type_keys Escape Tab
    poll 10 "the focus on Logoff after Esc and Tab" focus_is Button Logoff
    is_shown "$window" || e2e_fail "Esc hid the dialog"
    assert_running agent
    if [ "$case_name" = limit ]; then
      type_keys shift+Tab
      poll 10 "the focus back on Continue after Shift+Tab" focus_is Button Continue
      type_keys space
      poll 10 "the dialog to hide on Space" is_hidden "$window"
      poll 10 "the order in the other session's file" has_lines "$folder/$other" 1
      sleep 2
      assert_running agent
      assert_user_events "$folder/UserEvents.log" "Login"$'\t'"$computer"
    else
      type_keys Return
      # Well before the countdown would log off by itself.
      rc=$(wait_exit agent 10)
      [ "$rc" -eq 0 ] || e2e_fail "the agent ended with exit code $rc, not 0"
      assert_user_events "$folder/UserEvents.log" "Login"$'\t'"$computer" \
        "Session Limit User Choice: Logoff"$'\t'"$computer"
      [ ! -s "$folder/$other" ] || e2e_fail "Logoff sent an order to the other session"
    fi
    ;;
  rest_break)
    window=class:IdlewickRestBreak
    printf '%s\r\n' '[IdleActions]' IncludeInjectedInput=1 '[RestBreaks]' EnableRestBreaks=1 \
      WorkingPeriod=1 BreakPeriod=1 >"$agent_dir/Idlewick2.ini"
    start_agent_logged agent
    # The user keeps working, so the minute's idle time never counts as the break.
    last_input=$(now_ms)
    working_until_shown() {
      if [ $(($(now_ms) - last_input)) -ge 10000 ]; then
        send_input key:0x7E:down key:0x7E:up
        last_input=$(now_ms)
      fi
      is_shown "$window"
    }
    poll 100 "the rest-break suggestion" working_until_shown
    # Shown is not yet in front: under load Wine activates the window a moment later, and a key
    # typed before that goes to no window of the agent. The user presses Esc at what is in front.
    poll 10 "the suggestion in front" focus_is IdlewickRestBreak ''
    type_keys Escape
    poll 10 "the suggestion to hide on Esc" is_hidden "$window"
    assert_agent_lines "Break Suggestion"
    ;;
  *) e2e_fail "unknown case $case_name" ;;
esac
[ "$case_name" = limit_logoff ] || assert_running agent
assert_no_crash agent
