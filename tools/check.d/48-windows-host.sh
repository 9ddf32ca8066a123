# varnelo-host.exe run under Wine as a VJ runs it from the release zip.
# needs: 40
# The zip's layout is out/windows-static's release component installed
# into out/windows-host/zip (the DLLs on top, the program in tools\), and
# in a network namespace of its own, with a wineserver of its own:
# - "tools\varnelo-host --list" lists every DLL (one per variant), each
#   with the name a host shows and nothing that says it does not load;
# - "--list FOLDER" over a folder holding the zip's first DLL (Varnelo4),
#   out/windows's last (Varnelo32, built to need liblo-7.dll, which is
#   nowhere) and a text file named NotADll.dll: the first loads, the
#   second needs liblo-7.dll, which Windows does not find, and the third is
#   no Windows DLL, each said below its line;
# - playing that DLL of out/windows fails, saying that it needs liblo-7.dll;
# - a short play of the zip's first DLL ("--run 0 0.25 0.5 0.75") sends
#   to its built-in destination 127.0.0.1:7000, where the program listens
#   and receives each value: 0, 63.75, 127.5, 191.25 in /fader f[0:255]
#   from the steps' defaults (step k of N at (k-1)/N) where N is a
#   multiple of 4.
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

windows_dlls_under_test
[[ -f out/windows-static/bin/varnelo-host.exe ]] ||
  { echo "FAIL: no out/windows-static/bin/varnelo-host.exe: run tools/check 40 first" >&2; exit 1; }
# The variants of the build, one library name a line: the first plays,
# the last is the one that needs liblo-7.dll.
mapfile -t variants <"$variants_file"
first=${variants[0]} last=${variants[-1]}
[[ -f out/windows/plugins/$last.dll ]] ||
  { echo "FAIL: no out/windows/plugins/$last.dll: run tools/check 40 first" >&2; exit 1; }

# The zip's layout, and the folder a VJ might name.
rm -rf "$work/zip" "$work/folder"
cmake --install out/windows-static --component release --prefix "$work/zip" >/dev/null
mkdir -p "$work/folder"
cp "$work/zip/$first.dll" "$work/folder/"
cp "out/windows/plugins/$last.dll" "$work/folder/"
echo "not a DLL" >"$work/folder/NotADll.dll"

wine_prepare out/windows-tests
prefixed=$SECONDS

# Inside the namespace: each run's output (stdout and stderr) and exit
# status to files of their own.
inside='
  work=$1 first=$2 last=$3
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
  run needs-liblo "$work/folder/$last.dll" --info
  run play "$first" --run 0 0.25 0.5 0.75 --fast --plain
'
rm -f "$work"/*.log "$work"/*.status
wine_in_own_network bash -c "$inside" run-windows-host "$work" "$first" "$last" ||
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
for variant in "${variants[@]}"; do
  loadable+=("^$variant +\"Varnelo ${variant#Varnelo}\" +Z:.*\\\\zip\\\\$variant\\.dll\$")
done
expect list 0 "--list in the zip's layout" "${loadable[@]}"
[[ $(output list | wc -l) == "${#variants[@]}" ]] ||
  fail "--list says more than the ${#variants[@]} DLLs:"$'\n'"$(output list)"

expect folder 0 "--list FOLDER" \
  '^NotADll +"" +Z:.*\\folder\\NotADll\.dll$' \
  '^    Windows cannot load it: .*\(error 193\)\.$' \
  '^    It is not a Windows DLL \(no MZ header\)' \
  "^$first +\"Varnelo ${first#Varnelo}\" +Z:.*\\\\folder\\\\$first\\.dll\$" \
  "^$last +\"\" +Z:.*\\\\folder\\\\$last\\.dll\$" \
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
  $(line_of '^    It needs liblo-7') != $(line_of "^$last ") + 2)); then
  fail "--list FOLDER: the reasons are not below their DLLs:"$'\n'"$(output folder)"
fi

expect needs-liblo 1 "playing a DLL that needs liblo-7.dll" \
  "^varnelo-host: error: .*$last\\.dll:\$" \
  'It needs liblo-7\.dll, which Windows does not find\.$'

received=$(output play | sed -n 's/^recv \/fader ,f //p' | tr '\n' ' ')
expect play 0 "a play of $first.dll at 127.0.0.1:7000" \
  '^command destination built-in' \
  '^summary frames=4 listen=127\.0\.0\.1:7000 received=4 messages=4 bundles=0 invalid=0 due=4$'
[[ $received == "0 63.75 127.5 191.25 " ]] ||
  fail "the play received \"$received\", not 0 63.75 127.5 191.25:"$'\n'"$(output play)"

((failures == 0)) || { echo "$failures check(s) of varnelo-host.exe failed" >&2; exit 1; }
echo "varnelo-host.exe under Wine in $((SECONDS - start)) s (Wine $((SECONDS - prefixed)) s):" \
  "--list lists the zip's ${#variants[@]} DLLs as loadable; --list FOLDER tells that $last.dll" \
  "of out/windows needs liblo-7.dll and that NotADll.dll is no DLL, and playing that" \
  "$last.dll says so; a play of $first.dll received ${received% } at 127.0.0.1:7000"
