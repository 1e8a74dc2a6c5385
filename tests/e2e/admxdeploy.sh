#!/usr/bin/env bash
# The policy definitions installer (dist/win32/admxdeploy.exe) under Wine, with a templates
# folder of its own beside it: templates at the top, language files in language folders.
# - Outside a domain (no USERDNSDOMAIN) it fills C:\windows\PolicyDefinitions and its box
#   "Failed" shows the domain store's path unexpanded; parameters change nothing.
# - With USERDNSDOMAIN=corp.example and \\corp.example\SYSVOL mapped to a folder that holds
#   corp.example\Policies, it fills the domain store, overwrites the local one and shows
#   "Success".
# - When the local store cannot be written, the box "Success" adds a line that says so.
# Each box is closed by its OK button, and the program then ends with exit code 0. The first
# two boxes are photographed into
# $IDLEWICK_E2E_WORK/screenshots/admxdeploy-{failed,success}-<dpi>.png.
#   admxdeploy.sh 96|144
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dpi=$1
e2e_begin 64 "admxdeploy_$dpi"

display_scaling_at "$dpi"

[ -f "$IDLEWICK_ADMXDEPLOY" ] || e2e_fail "missing $IDLEWICK_ADMXDEPLOY: run tools/build"
readonly installer_win='C:\Program Files\Idlewick\admxdeploy.exe'
cp "$IDLEWICK_ADMXDEPLOY" "$agent_dir/admxdeploy.exe"
templates=$agent_dir/ADMX
mkdir -p "$templates/en-US" "$templates/de-DE/notes"
printf '<policyDefinitions revision="1.0"/>\r\n' >"$templates/Idlewick.admx"
printf '<policyDefinitionResources revision="1.0">en-US</policyDefinitionResources>\r\n' \
  >"$templates/en-US/Idlewick.adml"
printf '<policyDefinitionResources revision="1.0">de-DE</policyDefinitionResources>\r\n' \
  >"$templates/de-DE/Idlewick.adml"
printf 'a file without an extension, one folder deeper\r\n' >"$templates/de-DE/notes/README"

# The prefix's Windows folder is hard-linked into the template prefix: a store that was there
# would be written through into the template.
local_store=$WINEPREFIX/drive_c/windows/PolicyDefinitions
rm -rf "$local_store"
readonly domain_template='\\%userdnsdomain%\SYSVOL\%userdnsdomain%\Policies\PolicyDefinitions\'

same_tree() { diff -r "$templates" "$1" >&2 || e2e_fail "$2 is not a copy of the templates folder (diff above)"; }

# assert_box TITLE TEXT: one visible message box titled TITLE shows TEXT and an OK button.
assert_box() {
  local title=$1 text=$2 children escaped
  [ "$(probe window "$title")" = $'#32770\t1' ] ||
    e2e_fail "the window titled \"$title\" is not one visible message box: $(probe window "$title")"
  children=$(probe children "$title")
  # The probe escapes backslashes and line ends.
  escaped=${text//\\/\\\\}
  escaped=${escaped//$'\n'/\\n}
  # (Through the environment: awk -v would read the backslashes as escapes.)
  text=$escaped awk -F'\t' 'toupper($1) == "STATIC" && $2 == ENVIRON["text"] { found = 1 } END { exit !found }' \
    <<<"$children" ||
    e2e_fail "the box \"$title\" does not show \"$text\": $children"
  grep -xF $'Button\tOK' <<<"$children" >/dev/null || e2e_fail "the box \"$title\" has no OK button: $children"
  # An information box shows an icon: a static control of type SS_ICON (3).
  local class style icon=0
  while IFS=$'\t' read -r class style; do
    if [ "${class^^}" = STATIC ] && (((16#$style & 0x1F) == 3)); then icon=1; fi
  done < <(probe styles "$title")
  [ "$icon" -eq 1 ] || e2e_fail "the box \"$title\" shows no icon: $(probe styles "$title")"
}

# close_with_ok LABEL TITLE: what the OK button sends its box; the program then ends with 0.
close_with_ok() {
  local rc
  probe send "$2" 0x0111 1 0 >/dev/null || e2e_fail "could not send the box \"$2\" its OK command"
  rc=$(wait_exit "$1" 30)
  [ "$rc" -eq 0 ] || e2e_fail "$1 ended with exit code $rc, not 0"
  assert_no_crash "$1"
}

# --- outside a domain --------------------------------------------------------------------------
unset USERDNSDOMAIN
start_program outside "$installer_win" /domain:corp.example extra
poll 60 "the box \"Failed\" on the display" has_visible_x_window Failed
assert_box Failed "Cannot copy Idlewick policy definitions to $domain_template"
# The box waits for the user.
assert_running outside
same_tree "$local_store" 'C:\windows\PolicyDefinitions'
photograph Failed "admxdeploy-failed-$dpi.png"
close_with_ok outside Failed

# --- in a domain whose central store's parent exists -------------------------------------------
sysvol=$test_dir/sysvol
mkdir -p "$sysvol/corp.example/Policies" "$WINEPREFIX/dosdevices/unc/corp.example"
ln -s "$sysvol" "$WINEPREFIX/dosdevices/unc/corp.example/SYSVOL"
domain_store=$sysvol/corp.example/Policies/PolicyDefinitions
domain_path='\\corp.example\SYSVOL\corp.example\Policies\PolicyDefinitions\'
# A second run overwrites what the first one copied.
printf 'an older version\r\n' >"$local_store/en-US/Idlewick.adml"

USERDNSDOMAIN=corp.example start_program domain "$installer_win"
poll 60 "the box \"Success\" on the display" has_visible_x_window Success
assert_box Success "Policy definitions for Idlewick are copied to $domain_path"
same_tree "$domain_store" "$domain_path"
same_tree "$local_store" 'C:\windows\PolicyDefinitions'
photograph Success "admxdeploy-success-$dpi.png"
close_with_ok domain Success

# --- in a domain, with a local store that cannot be written ------------------------------------
# A plain file where the store folder would be: nothing can be copied into it or created in it.
rm -rf "$local_store"
printf 'not a folder\r\n' >"$local_store"
rm -rf "$domain_store"

USERDNSDOMAIN=corp.example start_program local_failed "$installer_win"
poll 60 "the box \"Success\" on the display" has_visible_x_window Success
# Wine's Windows folder is C:\windows.
assert_box Success "Policy definitions for Idlewick are copied to $domain_path"$'\n\n''The local store C:\windows\PolicyDefinitions\ could not be updated.'
same_tree "$domain_store" "$domain_path"
close_with_ok local_failed Success
