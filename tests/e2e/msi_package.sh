#!/usr/bin/env bash
# The MSI package under Wine's msiexec, in a 64-bit prefix (argument 64) or a 32-bit one (32):
# an older package built here with a lower version installs, the package from dist/ replaces
# it, the next logon starts the installed agent through the machine's Run value, and the
# uninstall leaves neither files, nor folder, nor Run value, nor Event Log source, nor the
# product's registration.
#
# The package is x86: on 64-bit Windows its folder is the 32-bit Program Files and its Run
# value is in the registry's 32-bit view (see installer/Idlewick.wxs).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
bits=${1:?"usage: msi_package.sh 64|32"}
e2e_begin "$bits" "msi_package_$bits"

top=$(cd "$here/../.." && pwd)
dist=$(cd "$(dirname "$IDLEWICK_AGENT64")/.." && pwd)
msi=$dist/Idlewick.msi
[ -f "$msi" ] || e2e_fail "missing $msi: run tools/build"
version=$(tr -d ' \r\n' <"$top/VERSION")

case $bits in
  64) program_files='Program Files (x86)' agent_expected=$dist/win64/idlewick.exe ;;
  32) program_files='Program Files' agent_expected=$dist/win32/idlewick.exe ;;
  *) e2e_fail "unknown architecture $bits" ;;
esac
install_win="C:\\$program_files\\Idlewick"
install_dir="$WINEPREFIX/drive_c/$program_files/Idlewick"
readonly run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
readonly uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# Not redirected for the x86 package: the one key of both views.
readonly source_key='HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\Idlewick'

# e2e_begin copied the agent where the other tests run it; here the package installs it.
rm -rf "$agent_dir"

# The older package: a lower version, and agents with three more bytes at their end, so that
# the files show which package installed them.
old_dist=$test_dir/old-dist
mkdir -p "$old_dist"
cp -r "$dist/win64" "$dist/win32" "$old_dist/"
printf 'old' >>"$old_dist/win64/idlewick.exe"
printf 'old' >>"$old_dist/win32/idlewick.exe"
IDLEWICK_DIST_DIR=$old_dist "$top/installer/build-msi" --version 1.9.0 \
  --output "$test_dir/old.msi" >"$test_dir/build-old.out" 2>&1 ||
  e2e_fail "the older package could not be built: $(cat "$test_dir/build-old.out")"
old_agent=$old_dist/win$bits/idlewick.exe

package_win='C:\idlewick-e2e'
cp "$test_dir/old.msi" "$WINEPREFIX/drive_c/idlewick-e2e/old.msi"
cp "$msi" "$WINEPREFIX/drive_c/idlewick-e2e/Idlewick.msi"

product_code() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }'; }
old_code=$(product_code "$test_dir/old.msi")
new_code=$(product_code "$msi")
[ -n "$old_code" ] && [ -n "$new_code" ] && [ "$old_code" != "$new_code" ] ||
  e2e_fail "the two packages need two product codes: \"$old_code\", \"$new_code\""

# run_msiexec LABEL ARGUMENTS...: runs Wine's msiexec quietly with a verbose log, and fails the
# test unless it ends with exit code 0.
run_msiexec() {
  local label=$1 rc=0
  shift
  e2e_say "msiexec $*"
  timeout 180 wine msiexec "$@" /qn /l*v "$package_win\\$label.log" \
    >"$test_dir/$label.out" 2>"$test_dir/$label.err" || rc=$?
  [ "$rc" -eq 0 ] || {
    # The log may be UTF-16: its text is ASCII, so dropping the NULs reads it either way.
    tr -d '\0\r' <"$WINEPREFIX/drive_c/idlewick-e2e/$label.log" | tail -n 40 >&2
    e2e_fail "msiexec $* ended with exit code $rc"
  }
}

# reg_value KEY NAME: the data of a value in the registry's 32-bit view, as reg prints it.
reg_value() {
  wine reg query "$1" /v "$2" /reg:32 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name { sub(/^[ \t]*[^ \t]+[ \t]+REG_[A-Z_]+[ \t]+/, ""); print; found = 1 }
      END { exit !found }'
}

assert_no_value() {
  local view
  for view in /reg:32 /reg:64; do
    wine reg query "$1" /v "$2" "$view" >/dev/null 2>&1 &&
      e2e_fail "$1\\$2 is still there ($view)"
  done
  return 0
}

registered() { reg_value "$uninstall_key\\$1" DisplayVersion; }

# The session's agents, as "pid<TAB>command line". Filtered in the shell: a grep for the name
# would find itself among the session's processes.
agent_processes() {
  local line found=1
  while IFS= read -r line; do
    [[ ${line,,} == *idlewick.exe* ]] && { printf '%s\n' "$line"; found=0; }
  done <<<"$(session_processes)"
  return "$found"
}
processes_gone() {
  local pid
  for pid; do kill -0 "$pid" 2>/dev/null && return 1; done
  return 0
}

# assert_installed AGENT VERSION CODE: the package of that version and product code is the one
# installed: its agent build, admxdeploy.exe, the ADMX tree, the quoted Run value, the Event Log
# source with the installed agent's messages.
assert_installed() {
  local agent=$1 expected_version=$2 code=$3 run
  cmp -s "$agent" "$install_dir/idlewick.exe" ||
    e2e_fail "$install_win\\idlewick.exe is not $agent"
  cmp -s "$dist/win32/admxdeploy.exe" "$install_dir/admxdeploy.exe" ||
    e2e_fail "$install_win\\admxdeploy.exe is missing or differs"
  diff -r "$dist/win32/ADMX" "$install_dir/ADMX" >&2 ||
    e2e_fail "$install_win\\ADMX differs from dist/win32/ADMX"
  # Nothing but the two programs and the templates.
  local listing
  listing=$(cd "$install_dir" && find . -maxdepth 1 | LC_ALL=C sort | tr '\n' ' ')
  [ "$listing" = ". ./ADMX ./admxdeploy.exe ./idlewick.exe " ] ||
    e2e_fail "$install_win holds more or less than expected: $listing"
  run=$(reg_value "$run_key" Idlewick) || e2e_fail "no Run value Idlewick"
  [ "$run" = "\"$install_win\\idlewick.exe\"" ] ||
    e2e_fail "the Run value is $run, not the quoted path of the installed agent"
  local messages types
  messages=$(reg_value "$source_key" EventMessageFile) || e2e_fail "no Event Log source"
  [ "$messages" = "$install_win\idlewick.exe" ] ||
    e2e_fail "the source's EventMessageFile is $messages, not the installed agent"
  types=$(reg_value "$source_key" TypesSupported) || e2e_fail "no TypesSupported"
  [ "$types" = 0x7 ] || e2e_fail "the source's TypesSupported is $types, not 7"
  [ "$(registered "$code")" = "$expected_version" ] ||
    e2e_fail "the product $code of version $expected_version is not registered"
}

run_msiexec install-old /i "$package_win\\old.msi"
assert_installed "$old_agent" 1.9.0 "$old_code"

run_msiexec upgrade /i "$package_win\\Idlewick.msi"
assert_installed "$agent_expected" "$version" "$new_code"
registered "$old_code" >/dev/null && e2e_fail "the older product $old_code is still registered"
# The older package refuses to replace the newer.
rc=0
timeout 180 wine msiexec /i "$package_win\\old.msi" /qn >"$test_dir/downgrade.out" 2>&1 || rc=$?
[ "$rc" -ne 0 ] || e2e_fail "the older package installed over the newer one"
assert_installed "$agent_expected" "$version" "$new_code"
[ -e "$session_log" ] && e2e_fail "the agent ran before any logon"

# A logon: a new session whose plain wineboot runs the Run values.
end_wine_session "$WINEPREFIX"
earliest=$(local_now)
boot_wine_session
wait_for_agent "the agent started at logon"
assert_started_log "$session_log" "$earliest" "$(local_now)"
assert_one_window Idlewick 0
[[ $(agent_processes) == *"$install_win\\idlewick.exe"* ]] ||
  e2e_fail "no process runs $install_win\\idlewick.exe: $(session_processes | cut -f2)"

# The uninstall, in a session booted as after a restart (wineboot -r), which runs no Run value:
# the agent stays off, as when no user is logged on. The agent of the ended session goes a
# moment after its server.
logon_agents=$(agent_processes | cut -f1)
end_wine_session "$WINEPREFIX"
# shellcheck disable=SC2086 # one pid a word
poll 20 "the agent of the ended session to go" processes_gone $logon_agents
boot_step timeout 30 wineserver -p
boot_step timeout 120 wineboot -r
# wineboot has started the Run values' programs, if it ran them, before it ends.
agents=$(agent_processes) && e2e_fail "the agent runs after a boot without logon: $agents"
run_msiexec uninstall /x "$package_win\\Idlewick.msi"
[ -e "$install_dir" ] && e2e_fail "$install_win is still there: $(cd "$install_dir" && find .)"
assert_no_value "$run_key" Idlewick
assert_no_value "$source_key" EventMessageFile
assert_no_value "$source_key" TypesSupported
registered "$new_code" >/dev/null && e2e_fail "the product $new_code is still registered"
e2e_say "installed, upgraded, started at logon and uninstalled"
