# varnelo-host.exe run under Wine as a VJ runs it from the release zip.
# The zip's layout is out/windows-static's release component installed
# into out/windows-host/zip (the DLLs on top, the program in tools\), and
# in a network namespace of its own, with a wineserver of its own:
# - "tools\varnelo-host --list" lists the four DLLs, each with the name a
#   host shows and nothing that says it does not load;
# - "--list FOLDER" over a folder holding Varnelo4.dll of the zip,
#   Varnelo8.dll of out/windows (built to need liblo-7.dll, which is
#   nowhere) and a text file named NotADll.dll: the first loads, the
#   second needs liblo-7.dll, which Windows does not find, and the third is
#   no Windows DLL, each said below its line;
# - playing that Varnelo8.dll fails, saying that it needs liblo-7.dll;
# - a short play of the zip's Varnelo8.dll ("--run 0 0.25 0.5 0.75") sends
#   to its built-in destination 127.0.0.1:7000, where the program listens
#   and receives each value.
# Needs stage 40 (out/windows-static with varnelo-host.exe, and
# out/windows); Wine's prefix is stage 45's (tools/check.d/wine.bash),
# made here at its first use.
set -euo pipefail
source tools/check.d/wine.bash

work=out/windows-host
start=$SECONDS

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for needed in out/windows-static/bin/varnelo-host.exe out/windows/plugins/Varnelo8.dll; do
  [[ -f $needed ]] || { echo "FAIL: no $needed: run tools/check 40 first" >&2; exit 1; }
done

# The zip's layout, and the folder a VJ might name.
rm -rf "$work/zip" "$work/folder"
cmake --install out/windows-static --component release --prefix "$work/zip" >/dev/null
mkdir -p "$work/folder"
cp "$work/zip/Varnelo4.dll" "$work/folder/"
cp out/windows/plugins/Varnelo8.dll "$work/folder/"
echo "not a DLL" >"$work/folder/NotADll.dll"

wine_prepare out/windows-tests
prefixed=$SECONDS

# Inside the namespace: each run's output (stdout and stderr) and exit
# status to files of their own.
inside='
  work=$1
  # run <name> [arguments...]
  run() {
    local name=$1 status=0
    shift
    timeout 60 "$WINE" "$work/zip/tools/varnelo-host.exe" "$@" >"$work/$name.log" 2>&1 ||
      status=$?
    echo "$status" >"$work/$name.status"
  }
  run list --list
  run folder --list "$work/folder"
  run needs-liblo "$work/folder/Varnelo8.dll" --info
  run play Varnelo8 --run 0 0.25 0.5 0.75 --fast --plain
'
rm -f "$work"/*.log "$work"/*.status
wine_in_own_network bash -c "$inside" run-windows-host "$work" ||
  fail "Wine did not start in a network namespace of its own"

# output <name>, status <name>: a run's output without Windows' CRs, and
# its exit status.
output() { tr -d '\r' <"$work/$1.log" 2>/dev/null || true; }
status() { cat "$work/$1.status" 2>/dev/null || echo "none"; }

# expect <name> <status> <description> <extended regular expression>...:
# the run ended with the status, and its output has a line for each.
expect() {
  local name=$1 wanted=$2 what=$3 pattern text
  shift 3
  text=$(output "$name")
  [[ $(status "$name") == "$wanted" ]] ||
    fail "$what: exit status $(status "$name"), not $wanted:"$'\n'"$text"
  for pattern in "$@"; do
    grep -qE -- "$pattern" <<<"$text" ||
      fail "$what: no line matches /$pattern/ in:"$'\n'"$text"
  done
}

loadable=()
for step_count in 4 8 16 32; do
  loadable+=("^Varnelo$step_count +\"Varnelo $step_count\" +Z:.*\\\\zip\\\\Varnelo$step_count\\.dll\$")
done
expect list 0 "--list in the zip's layout" "${loadable[@]}"
[[ $(output list | wc -l) == 4 ]] || fail "--list says more than the four DLLs:"$'\n'"$(output list)"

expect folder 0 "--list FOLDER" \
  '^NotADll +"" +Z:.*\\folder\\NotADll\.dll$' \
  '^    Windows cannot load it: .*\(error 193\)\.$' \
  '^    It is not a Windows DLL \(no MZ header\)' \
  '^Varnelo4 +"Varnelo 4" +Z:.*\\folder\\Varnelo4\.dll$' \
  '^Varnelo8 +"" +Z:.*\\folder\\Varnelo8\.dll$' \
  '^    Windows cannot load it: .*\(error 126\)\.$' \
  '^    It needs liblo-7\.dll, which Windows does not find\.$' \
  '^    Take the Varnelo zip whose name ends in "-win64\.zip"'
# The reasons stand below their own DLL: two lines below its own line.
line_of() {
  local line
  line=$(output folder | grep -nE -m1 -- "$1" | cut -d: -f1)
  echo "${line:-0}"
}
if (($(line_of '^    It is not a Windows DLL') != $(line_of '^NotADll ') + 2 ||
  $(line_of '^    It needs liblo-7') != $(line_of '^Varnelo8 ') + 2)); then
  fail "--list FOLDER: the reasons are not below their DLLs:"$'\n'"$(output folder)"
fi

expect needs-liblo 1 "playing a DLL that needs liblo-7.dll" \
  '^varnelo-host: error: .*Varnelo8\.dll:$' \
  'It needs liblo-7\.dll, which Windows does not find\.$'

received=$(output play | sed -n 's/^recv \/fader ,f //p' | tr '\n' ' ')
expect play 0 "a play of Varnelo8.dll at 127.0.0.1:7000" \
  '^command destination built-in' \
  '^summary frames=4 listen=127\.0\.0\.1:7000 received=4 messages=4 bundles=0 invalid=0 due=4$'
[[ $received == "0 63.75 127.5 191.25 " ]] ||
  fail "the play received \"$received\", not 0 63.75 127.5 191.25:"$'\n'"$(output play)"

((failures == 0)) || { echo "$failures check(s) of varnelo-host.exe failed" >&2; exit 1; }
echo "varnelo-host.exe under Wine in $((SECONDS - start)) s (Wine $((SECONDS - prefixed)) s):" \
  "--list lists the zip's four DLLs as loadable; --list FOLDER tells that Varnelo8.dll" \
  "of out/windows needs liblo-7.dll and that NotADll.dll is no DLL, and playing that" \
  "Varnelo8.dll says so; a play of Varnelo8.dll received ${received% } at 127.0.0.1:7000"
