# Wine for the stages that run Windows programs; sourced, not a stage of
# its own (tools/check runs only the *.sh files here).
#
#   wine_prepare <folder>
#     wine_environment <folder>, then wine_make_prefix.
#   wine_environment <folder>
#     finds wine64 and wineserver (exported as WINE and WINESERVER) and
#     sets the environment for a private prefix <folder>/wineprefix (no
#     messages of Wine's own, no display, no offer to install Mono or
#     Gecko, which nothing here uses). Whatever happens after, no Wine
#     process of the prefix outlives the calling script.
#   wine_make_prefix
#     makes that prefix at its first use (about 15 s and 700 MB, mostly
#     writing: it can run in the background while a build runs).
#   wine_in_own_network <command> [arguments...]
#     runs the command in a network namespace of its own
#     (hostkit/own-network.sh) with a wineserver of its own started inside
#     first and stopped after: Wine's sockets are the wineserver's, so the
#     server must live in the namespace the programs use. The command runs
#     the programs with "$WINE"; it is a program or script (bash -c '...'
#     serves), not a shell function, which the namespace's sh would drop.
#     Answers the command's exit status.
#   windows_dlls_under_test
#     stops the calling stage, naming stage 40, unless out/windows-static
#     holds its variants.txt and a DLL for each variant in it: the DLLs
#     that the stages run (the release form, with the test stand-in for
#     liblo). Sets $variants_file to that file.

# wine_program <name>: Debian's wine64 package puts the loader in
# /usr/lib/wine, not always on PATH.
wine_program() {
  local name=$1
  if command -v "$name" >/dev/null; then
    command -v "$name"
  elif [[ -x /usr/lib/wine/$name ]]; then
    echo "/usr/lib/wine/$name"
  else
    echo "no $name on PATH or in /usr/lib/wine (Debian: wine64; run tools/install-deps)" >&2
    return 1
  fi
}

wine_prepare() {
  wine_environment "$1"
  wine_make_prefix
}

wine_environment() {
  local folder=$1
  WINE=$(wine_program wine64)
  WINESERVER=$(wine_program wineserver)
  export WINE WINESERVER
  export WINEPREFIX=$PWD/$folder/wineprefix
  export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
  export DISPLAY=
  unset WAYLAND_DISPLAY
  trap '"$WINESERVER" -k 2>/dev/null || true' EXIT
}

wine_make_prefix() {
  # A prefix is ready once its first start has ended; an interrupted one
  # is made again.
  local ready=$WINEPREFIX/.varnelo-ready log=${WINEPREFIX%/*}/wineboot.log
  [[ ! -f $ready ]] || return 0
  echo "creating the Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  mkdir -p "${WINEPREFIX%/*}"
  if ! timeout 300 "$WINE" wineboot -i >"$log" 2>&1 || ! timeout 60 "$WINESERVER" -w; then
    cat "$log" >&2
    echo "Wine could not create its prefix in $WINEPREFIX (its output above)" >&2
    return 1
  fi
  touch "$ready"
}

wine_in_own_network() {
  hostkit/own-network.sh bash -c '
    "$WINESERVER" -p || { echo "wineserver did not start" >&2; exit 1; }
    status=0
    "$@" || status=$?
    "$WINESERVER" -k 2>/dev/null
    exit "$status"' wine-in-own-network "$@"
}

windows_dlls_under_test() {
  variants_file=out/windows-static/variants.txt
  local variant missing=$variants_file
  if [[ -s $variants_file ]]; then
    missing=
    while read -r variant; do
      [[ -f out/windows-static/plugins/$variant.dll ]] || missing=out/windows-static/plugins/$variant.dll
    done <"$variants_file"
  fi
  [[ -z $missing ]] ||
    { echo "FAIL: no $missing: run tools/check 40 first (tools/check.d/40-windows.sh)" >&2; exit 1; }
}
