#!/usr/bin/env bash
# The profile cleanup on a fake profile that has every target of the cleanup and the things
# around them that must stay, plus links out of it to a folder of precious files. It runs at
# start-up, as the marker is missing, and again at an idle logoff, where it waits for a browser
# that writes a last cache entry on its way out. Each time exactly the listed things go, the
# rest stays, and nothing behind a link is touched. Wine shows a Linux symbolic link to a
# folder as a reparse point that RemoveDirectoryW cannot remove, so the links here stay; what
# matters is that their targets do.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_begin 64

profile=$WINEPREFIX/drive_c/users/$user_name
local_data=$profile/AppData/Local
roaming=$profile/AppData/Roaming
chrome=$local_data/Google/Chrome/User\ Data
marker=$local_data/Idlewick2/Cleanup.dat
precious=$test_dir/precious

# Paths below the profile: what the cleanup deletes, and what it keeps.
gone=(
  "Temp/setup.log"
  "Temp/readonly.tmp"
  "Temp/sub/deep/x.tmp"
  "AppData/Local/Microsoft/Windows/INetCache/IE/ABCD1234/page[1].htm"
  "AppData/Local/Packages/Microsoft.MicrosoftEdge_8wekyb3d8bbwe/AC/Temp/"
  "AppData/Local/Packages/Microsoft.MicrosoftEdge_8wekyb3d8bbwe/AC/MicrosoftEdge/AppCache/"
  "AppData/Local/Microsoft/Edge/User Data/Default/Cache/"
  "AppData/Local/Microsoft/Edge/User Data/Default/CacheStorage/"
  "AppData/Local/Microsoft/Edge/User Data/Default/GPUCache/"
  "AppData/Local/Microsoft/Edge/User Data/Default/ShaderCache/"
  "AppData/Local/Google/Chrome/User Data/Default/Cache/"
  "AppData/Local/Google/Chrome/User Data/Default/Media Cache/"
  "AppData/Local/Google/Chrome/User Data/Profile 1/GPUCache/"
  "AppData/Local/Google/Chrome/User Data/Default/ChromeDWriteFontCache"
  "AppData/Roaming/Google/Chrome/User Data/Default/GPUCache/"
  "AppData/Roaming/Google/Chrome/User Data/Default/ChromeDWriteFontCache"
  "AppData/Local/Opera Software/Opera Stable/Cache/"
  "AppData/Roaming/Opera Software/Opera Stable/System Cache/"
  "AppData/Roaming/Opera Software/Opera Stable/Media Cache/"
  "AppData/Local/Steam/htmlcache/Cache/data_1/"
  "AppData/Roaming/Adobe/Flash Player/AssetCache/ABC/asset.swz"
  "AppData/Roaming/Adobe/AIR/Updater/Background/"
  "AppData/Local/Mozilla/Firefox/Profiles/abc.default/cache2/"
  "AppData/Local/Mozilla/Firefox/Profiles/abc.default/CACHE/"
  "AppData/Roaming/Microsoft/Templates/LiveContent/"
  "AppData/Roaming/Microsoft/Document Building Blocks/"
  "AppData/Local/Microsoft/Terminal Server Client/Cache/"
  "AppData/Roaming/Microsoft/HTML Help/"
  "AppData/Local/Microsoft/Windows/Explorer/thumbcache_32.db"
  "AppData/Local/Microsoft/Windows/Temporary Internet Files/Virtualized/index.db"
  "AppData/Local/Microsoft/Windows/Temporary Internet Files/Virtualized/C/Users/deep.DB"
)
kept=(
  "Temp/"
  "AppData/Local/Microsoft/Windows/INetCache/"
  "Documents/thesis.docx"
  "AppData/Local/Google/Chrome/User Data/Default/Code Cache/js/index/"
  "AppData/Local/Google/Chrome/User Data/Default/Preferences"
  "AppData/Local/Google/Chrome/User Data/Profile 1/Bookmarks"
  "AppData/Local/Opera Software/Opera Stable/Cookies"
  "AppData/Local/Steam/htmlcache/Cache/"
  "AppData/Roaming/Adobe/Flash Player/AssetCache/"
  "AppData/Roaming/Adobe/AIR/Updater/settings.xml"
  "AppData/Local/Mozilla/Firefox/Profiles/abc.default/places.sqlite"
  "AppData/Local/Mozilla/Firefox/Profiles/abc.default/startupCache/startupCache.8.little"
  "AppData/Roaming/Microsoft/Templates/Normal.dotm"
  "AppData/Local/Microsoft/Terminal Server Client/Default.rdp"
  "AppData/Local/Microsoft/Windows/Explorer/"
  "AppData/Local/Microsoft/Windows/Temporary Internet Files/Virtualized/C/Users/notes.dbx"
  "AppData/Local/Microsoft/Windows/Temporary Internet Files/Virtualized/C/Users/"
)
# Links out of the profile, each where a row would delete or walk.
links=(
  "Temp/junction"
  "AppData/Local/Google/Chrome/User Data/Default/GPUCache"
  "AppData/Local/Google/Chrome/User Data/Profile 2"
  "AppData/Local/Microsoft/Windows/Temporary Internet Files/Virtualized/D"
)
precious_files=(thesis.docx index.db Cache/photo.jpg GPUCache/data_0 cache2/entry)

# make_profile: the fake profile, anew. A path that ends in "/" is made a folder holding a
# file; any other is a file.
make_profile() {
  local path
  for path in "${gone[@]}" "${kept[@]}"; do
    if [[ $path == */ ]]; then
      mkdir -p "$profile/${path}inner"
      echo data >"$profile/${path}inner/file"
    else
      mkdir -p "$profile/$(dirname "$path")"
      echo data >"$profile/$path"
    fi
  done
  chmod a-w "$profile/Temp/readonly.tmp"  # Wine's read-only attribute
  mkdir -p "$precious"
  for path in "${precious_files[@]}"; do
    mkdir -p "$precious/$(dirname "$path")"
    echo precious >"$precious/$path"
  done
  for path in "${links[@]}"; do
    rm -rf "${profile:?}/$path"
    mkdir -p "$profile/$(dirname "$path")"
    ln -s "$precious" "$profile/$path"
  done
}

# assert_cleaned WHEN: every listed target is gone, everything kept and every precious file is
# there.
assert_cleaned() {
  local path
  for path in "${gone[@]}"; do
    [ ! -e "$profile/$path" ] || e2e_fail "$1: $path was not deleted"
  done
  for path in "${kept[@]}"; do
    [ -e "$profile/$path" ] || e2e_fail "$1: $path was deleted"
  done
  for path in "${precious_files[@]}"; do
    [ "$(cat "$precious/$path" 2>/dev/null)" = precious ] ||
      e2e_fail "$1: the precious $path behind a link was touched"
  done
  [ -z "$(ls -A "$profile/AppData/Local/Steam/htmlcache/Cache")" ] ||
    e2e_fail "$1: the emptied Steam cache is not empty"
  e2e_say "$1: ${#gone[@]} targets gone, ${#kept[@]} neighbours and ${#precious_files[@]} precious files kept"
}

make_profile
printf '%s\r\n' '[General]' Cleanup=1 '[IdleActions]' EnableIdleActions=1 IdleTime1=1 \
  IdleAction1=5 >"$agent_dir/Idlewick2.ini"
record_logoffs
export WINEDLLOVERRIDES=$logoff_overrides

# At start-up: the marker is missing, so a first cleanup runs (its line may come before the
# agent's window, so the start-up check of Session.log does not apply).
start_agent agent
wait_for_agent agent
poll 30 "the start-up cleanup's marker" test -f "$marker"
assert_cleaned "start-up cleanup"
read_bytes marker_text "$marker"
[[ $marker_text =~ ^$stamp_pattern$ ]] && date -d "$marker_text" >/dev/null 2>&1 ||
  e2e_fail "the marker holds $(printf '%s' "$marker_text" | od -c | head -3), not a time stamp alone"

# At the idle logoff: the profile filled again, and a browser that is still writing its cache
# for two seconds after it was asked to close.
make_profile
cp "$WINEPREFIX/drive_c/idlewick-e2e/slowbrowser.exe" "$WINEPREFIX/drive_c/idlewick-e2e/chrome.exe"
last_entry='AppData/Local/Google/Chrome/User Data/Default/Cache/last_entry'
start_program browser 'C:\idlewick-e2e\chrome.exe' 2000 \
  "C:\\users\\$user_name\\${last_entry//\//\\}"
poll 30 "the browser's window" probe window "Slow browser"
rc=$(wait_exit agent 100)
[ "$rc" -eq 0 ] || e2e_fail "the agent ended with exit code $rc, not 0"
assert_no_crash agent
[ "$(wait_exit browser 10)" -eq 0 ] || e2e_fail "the browser did not end as asked"
has_agent_line 'Idle Action 1: Logoff' || e2e_fail "no idle logoff: $(agent_lines)"
[ "$(agent_lines | grep -cxF Cleanup)" -eq 2 ] ||
  e2e_fail "expected a cleanup at start-up and one at the logoff: $(agent_lines)"
assert_cleaned "logoff cleanup"
