#!/usr/bin/env bash
# The notification with files that are no ordinary notice; the agent survives each and the
# window shows readable text:
#   random  64 KiB of random bytes: one plain line says the file holds no readable text.
#   lines   80,000 short lines (about 5 MB) after a few lines of other scripts, a combining
#           mark, an unassigned code point and control characters: the window shows the text's
#           beginning, the characters that are not meant to be shown taken out, and scrolls.
#   marks   readable text whose script runs begin with a spacing modifier letter or a Lao
#           vowel sign: shown as it stands. The x86 agent: for such a run Wine 8's 64-bit text
#           shaping (an edit control's, with the font Tahoma stands for here) reads far outside
#           its glyph array, an unsigned index taken below zero, and the x64 program faults;
#           on x86 the same read lands just before the array. Windows' shaping has no such fault.
# Then a logoff ends the agent with the window shown, without a fault.
#   notification_files.sh random|lines|marks
# The window is photographed into $IDLEWICK_E2E_WORK/screenshots/notification-<case>.png.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
case_name=$1
bits=64
[ "$case_name" = marks ] && bits=32
e2e_begin $bits "notification_files_$case_name"

file=$WINEPREFIX/drive_c/Messages/notice.txt
mkdir -p "$(dirname "$file")"
case $case_name in
  random)
    # The same bytes every run.
    python3 -c 'import random, sys; random.seed(678); sys.stdout.buffer.write(random.randbytes(65536))' >"$file"
    expected_start='The message cannot be shown: its file does not hold readable text.'
    ;;
  lines)
    {
      printf '%s\r\n' 'Łódź, Москва, 東京, مرحبا, café' $'tab\tbell\a escape\e unassigned \xcd\xb8 end' \
        $'marks e\xcc\x81\xcc\x81 ok'
      seq -f 'Line %g of the notice, a short line among eighty thousand.' 1 80000 | sed 's/$/\r/'
    } >"$file"
    # As the probe prints it: tab, CR and LF escaped.
    expected_start=$(printf '%s\\r\\n' 'Łódź, Москва, 東京, مرحبا, café' \
      'tab\tbell escape unassigned '$'\xef\xbf\xbd'' end' $'marks e\xcc\x81\xcc\x81 ok' \
      'Line 1 of the notice, a short line among eighty thousand.' \
      'Line 2 of the notice, a short line among eighty thousand.')
    ;;
  marks)
    # An IPA transcription, a Ukrainian apostrophe after Cyrillic, a Lao vowel sign after Latin.
    printf '%s\r\n' $'\xcb\x88a\xc9\xaa d\xca\x92\xc9\x99m \xcb\x88lin' \
      $'\xd0\xbc\xca\xbc\xd1\x8f\xd1\x81\xd0\xbe' $'Lao a\xe0\xba\xb8 ok' >"$file"
    expected_start=$'\xcb\x88a\xc9\xaa d\xca\x92\xc9\x99m \xcb\x88lin\\r\\n\xd0\xbc\xca\xbc\xd1\x8f\xd1\x81\xd0\xbe\\r\\nLao a\xe0\xba\xb8 ok'
    ;;
  *) e2e_fail "unknown case $case_name" ;;
esac
printf '%s\r\n' '[Notifications]' EnableNotificationMessage=1 \
  'NotificationMessageFilePath=C:\Messages\notice.txt' >"$agent_dir/Idlewick2.ini"
# A fault that Wine catches inside a window procedure shows on the agent's stderr too.
WINEDEBUG=-all,err+seh start_agent_logged agent

window=class:IdlewickNotification
window_shown() { [ "$(probe window "$window" | cut -f2)" = 1 ]; }
poll 30 "the notification window" window_shown
shown_text() { probe children "$window" | awk -F'\t' 'toupper($1) == "EDIT" { print $2 }'; }
text=$(shown_text)
[[ $text == "$expected_start"* ]] || e2e_fail "the window shows \"${text:0:300}\", not \"$expected_start\"..."
if [ "$case_name" = lines ]; then
  style=$(probe styles "$window" | awk -F'\t' 'toupper($1) == "EDIT" { print $2 }')
  [ -n "$style" ] && ((16#$style & 0x200000)) || e2e_fail "the long text does not scroll"
fi
# The window is drawn with its text, and the agent is still there a moment later.
sleep 2
photograph "$window" "notification-$case_name.png"
assert_running agent
# A logoff with the window still shown: the agent destroys it at its exit and ends cleanly.
send_message Idlewick 0x11 0 0x80000000 >/dev/null || e2e_fail "the agent no longer answers"
rc=$(wait_exit agent 30)
[ "$rc" -eq 0 ] || e2e_fail "the agent ended with exit code $rc, not 0"
assert_no_crash agent
