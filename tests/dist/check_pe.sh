#!/usr/bin/env bash
# Checks a built Windows program: PE kind and machine, GUI subsystem, imports only from DLLs
# that Windows itself has, the embedded manifest with its execution level, and with VERSION a
# version resource of that file version.
# usage: check_pe.sh PROGRAM (PE32+|PE32) OBJDUMP (asInvoker|requireAdministrator) [VERSION]
set -euo pipefail
program=$1 kind=$2 objdump=$3 level=$4 version=${5:-}
fail() { echo "FAIL: $program: $*" >&2; exit 1; }

[ -f "$program" ] || fail "missing"
headers=$("$objdump" -p "$program")

magic=$(sed -n 's/^Magic[[:space:]]*[0-9a-f]*[[:space:]]*(\(.*\))$/\1/p' <<<"$headers")
[ "$magic" = "$kind" ] || fail "is $magic, not $kind"
case $kind in PE32+) format=pei-x86-64 ;; *) format=pei-i386 ;; esac
grep -q "file format $format\$" <<<"$("$objdump" -f "$program")" || fail "is not $format"
grep -q '^Subsystem[[:space:]]*00000002[[:space:]]*(Windows GUI)' <<<"$headers" || fail "not a GUI program"

# DLLs that every Windows from Vista on has; anything else would have to be deployed.
allowed='^(kernel32|user32|gdi32|advapi32|shell32|msvcrt|comctl32|ole32|shlwapi|wtsapi32|powrprof|bcrypt)\.dll$'
while read -r dll; do
  lower=$(tr 'A-Z' 'a-z' <<<"$dll")
  [[ "$lower" =~ $allowed ]] || fail "imports $dll"
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")

# The manifest is stored as plain text in the resources.
manifest=$(grep -ao '<assembly.*</assembly>' <(tr -d '\r\n' <"$program")) || fail "no manifest"
grep -q "level=\"$level\"" <<<"$manifest" || fail "manifest does not ask for $level"
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" \
  || fail "manifest does not select common controls 6"
for os in e2011457-1546-43c5-a5fe-008deee3d3f0 35138b9a-5d96-4fbd-8e2d-a2440225f93a \
          4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 1f676c76-80e1-4239-95bb-83d0f6d0da78 \
          8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
  grep -q "{$os}" <<<"$manifest" || fail "manifest lacks compatibility entry $os"
done
if grep -qi 'dpiAware' <<<"$manifest"; then fail "manifest declares DPI awareness"; fi
if [ -n "$version" ]; then
  # The version resource's texts are UTF-16: without their zero bytes, each name runs into
  # its value.
  grep -aqF "FileVersion$version" <(tr -d '\0' <"$program") || fail "no version resource of file version $version"
fi
echo "ok: $program ($kind, GUI, system DLLs only, manifest $level${version:+, version $version})"
