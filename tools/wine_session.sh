# Sourced by the scripts that run Windows programs under Wine: tools/run, the benchmarks and
# the end-to-end tests' lib.sh.

# remove_server_folder PREFIX: Wine keeps each prefix's server socket in a fresh folder under
# the temporary folder and names that folder in <prefix>/wineserver; nothing removes it when
# the server ends.
remove_server_folder() {
  local prefix=$1 name
  [ -f "$prefix/wineserver" ] || return 0
  name=$(cat "$prefix/wineserver")
  if [[ $name =~ ^wine-[A-Za-z0-9]+$ ]] && [ -d "${TMPDIR:-/tmp}/$name" ]; then
    rm -rf "${TMPDIR:-/tmp}/${name:?}"
  fi
  rm -f "$prefix/wineserver"
}

# end_wine PREFIX: ends every program of the prefix's Wine session, if one runs, and waits
# until its server is gone.
end_wine() {
  local prefix=$1
  [ -d "$prefix" ] || return 0
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$prefix timeout 30 wineserver -w >/dev/null 2>&1 || true
  remove_server_folder "$prefix"
}
