#!/usr/bin/env bash
# Checks the built MSI package's tables: the version from VERSION, the fixed upgrade code with
# its major upgrade, an x86 per-machine package, one agent build per kind of Windows at one path,
# admxdeploy.exe, every file of the ADMX tree, the quoted Run value, and the Event Log source.
# usage: check_msi.sh PACKAGE DIST VERSION-FILE
set -euo pipefail
msi=$1 dist=$2 version_file=$3
fail() { echo "FAIL: $msi: $*" >&2; exit 1; }

[ -f "$msi" ] || fail "missing"
table() { msiinfo export "$msi" "$1" | tr -d '\r' | tail -n +4; }
# row TABLE KEY: the row whose first column is KEY.
row() { table "$1" | awk -F'\t' -v key="$2" '$1 == key'; }
property() { row Property "$1" | cut -f2; }

upgrade_code='{C4A0EB49-4CFE-4BC0-A6D8-A332014E9F09}'
version=$(tr -d ' \r\n' <"$version_file")
[ "$(property ProductVersion)" = "$version" ] || fail "ProductVersion is not $version"
[ "$(property UpgradeCode)" = "$upgrade_code" ] || fail "UpgradeCode is not $upgrade_code"
[ "$(property ALLUSERS)" = 1 ] || fail "not a per-machine package (ALLUSERS)"
suminfo=$(msiinfo suminfo "$msi")
grep -qx 'Template: Intel;1033' <<<"$suminfo" || fail "not an x86 package: $(grep Template <<<"$suminfo")"

# The major upgrade: older versions found and removed before the files are installed, a newer
# one keeps this package from installing.
upgrades=$(table Upgrade | cut -f1-5)
expected=$(printf '%s\t\t%s\t\t%s\n' "$upgrade_code" "$version" 1
           printf '%s\t%s\t\t\t%s\n' "$upgrade_code" "$version" 2)
[ "$upgrades" = "$expected" ] || fail "Upgrade rows differ: $upgrades"
sequence() { row InstallExecuteSequence "$1" | cut -f3; }
for action in FindRelatedProducts RemoveExistingProducts InstallFiles; do
  [ -n "$(sequence "$action")" ] || fail "no $action in the install sequence"
done
[ "$(sequence RemoveExistingProducts)" -lt "$(sequence InstallFiles)" ] ||
  fail "the older product is removed after the new files are installed"
[ "$(row LaunchCondition 'NOT WIX_DOWNGRADE_DETECTED' | wc -l)" -eq 1 ] ||
  fail "no launch condition against a downgrade"

# file_row FILE-ID: "Component<TAB>Condition<TAB>Directory<TAB>Name<TAB>Size" of a packaged file.
file_row() {
  local file component
  file=$(row File "$1")
  [ -n "$file" ] || fail "no file $1"
  component=$(row Component "$(cut -f2 <<<"$file")")
  printf '%s\t%s\t%s\t%s\t%s\n' "$(cut -f1 <<<"$component")" "$(cut -f5 <<<"$component")" \
    "$(cut -f3 <<<"$component")" "$(cut -f3 <<<"$file")" "$(cut -f4 <<<"$file")"
}
size() { stat -c %s "$1"; }
for check in \
  "idlewick64.exe|Agent64	VersionNT64	INSTALLDIR	idlewick.exe	$(size "$dist/win64/idlewick.exe")" \
  "idlewick32.exe|Agent32	NOT VersionNT64	INSTALLDIR	idlewick.exe	$(size "$dist/win32/idlewick.exe")" \
  "admxdeploy.exe|AdmxDeploy		INSTALLDIR	admxdeploy.exe	$(size "$dist/win32/admxdeploy.exe")"; do
  actual=$(file_row "${check%%|*}")
  [ "$actual" = "${check#*|}" ] || fail "file ${check%%|*}: $actual, not ${check#*|}"
done
[ "$(row Directory INSTALLDIR | cut -f2-3)" = $'ProgramFilesFolder\tIdlewick' ] ||
  fail "the folder is not Idlewick under Program Files"

# Every file of the ADMX tree, by its path under INSTALLDIR, with its size.
directory_path() {
  local id=$1 path='' parent name
  while [ "$id" != INSTALLDIR ]; do
    IFS=$'\t' read -r _ parent name < <(row Directory "$id")
    [ -n "$parent" ] || fail "the folder $id is not under INSTALLDIR"
    path=$name/$path id=$parent
  done
  printf '%s' "$path"
}
packaged=$(table File | while IFS=$'\t' read -r _ component name size _; do
  dir=$(row Component "$component" | cut -f3)
  [ "$dir" = INSTALLDIR ] || printf '%s%s\t%s\n' "$(directory_path "$dir")" "$name" "$size"
done | LC_ALL=C sort)
expected=$(cd "$dist/win32" && find ADMX -type f -printf '%p\t%s\n' | LC_ALL=C sort)
[ "$packaged" = "$expected" ] || {
  diff <(echo "$expected") <(echo "$packaged") >&2 || true
  fail "the packaged ADMX tree differs from dist/win32/ADMX (< on disk, > packaged)"
}

run=$(table Registry | awk -F'\t' '$3 == "Software\\Microsoft\\Windows\\CurrentVersion\\Run"')
[ "$(cut -f2,4-6 <<<"$run")" = $'2\tIdlewick\t"[INSTALLDIR]idlewick.exe"\tRunAtLogon' ] ||
  fail "the Run value is not HKLM ... Run\\Idlewick = the quoted installed agent: $run"

# The Event Log source, as "Name<TAB>Value<TAB>Component" under HKLM (root 2): the messages of
# the installed agent (REG_EXPAND_SZ, "#%"), information, warning and error (REG_DWORD 7, "#").
source=$(table Registry |
  awk -F'\t' '$2 == 2 && $3 == "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\Idlewick"' |
  cut -f4-6 | LC_ALL=C sort)
[ "$source" = $'EventMessageFile\t#%[INSTALLDIR]idlewick.exe\tEventSource\nTypesSupported\t#7\tEventSource' ] ||
  fail "the Event Log source is not registered with the installed agent's messages and types 7: $source"
echo "ok: $msi"
