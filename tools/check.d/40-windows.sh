# The Windows plug-ins cross-built with mingw-w64, and their DLLs checked.
# 64-bit, warnings as errors, in two forms:
# - out/windows: against liblo-7.dll (no Windows liblo is in Debian: an
#   import library made from cmake/windows/liblo.def). Each DLL must
#   import exactly the functions of liblo.def from liblo-7.dll.
# - out/windows-static: with VARNELO_LIBLO_STATIC=ON against a prefix
#   holding both lib/liblo.a and lib/liblo.dll.a, as MSYS2 lays them out.
#   A real static Windows liblo is not in Debian: its liblo.a is the test
#   stand-in tests/liblo-stand-in, compiled here, which sends as liblo
#   does, so these are the release form of the DLLs with the stand-in in
#   liblo's place, the ones 45-windows-tests.sh drives under Wine. Its
#   liblo.pc names the version "test stand-in", which the notices then
#   repeat: the zip 60-packages.sh makes of them checks a layout and is no
#   release. Each DLL must import no liblo DLL. This build also makes
#   varnelo-host.exe, the stand-in linked in as the release links liblo,
#   which must import only Windows' own DLLs (48-windows-host.sh runs it).
# In both, each DLL must export plugMain alone and import only opengl32
# and Windows' own DLLs (and liblo-7.dll in the first): no compiler
# runtime DLL. The headers read must be liblo's copied lo/ folder with its
# Winsock branch taken, never the Linux /usr/include, and the build's
# THIRD-PARTY-NOTICES.txt must name every library that put code into a DLL
# or the exe (cmake/windows/carried-code.sh).
set -euo pipefail

objdump=x86_64-w64-mingw32-objdump
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake

# The functions of liblo-7.dll that the plug-ins use, one per line.
liblo_names=$(sed -n '/^EXPORTS/,$p' cmake/windows/liblo.def | sed '1d; s/^[[:space:]]*//; /^$/d')

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# build <folder> [configure options...]: every plug-in, and
# varnelo-host.exe when the options turn the tools on.
build() {
  local folder=$1
  shift
  local -a targets=(varnelo_plugins)
  [[ " $* " == *" -DVARNELO_TOOLS=ON "* ]] && targets+=(varnelo-host)
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release -DVARNELO_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" "$@"
  cmake --build "$folder" -j2 --target "${targets[@]}"
}

# make_static_prefix <folder>: include/lo from Debian's liblo-dev (it
# carries the Windows includes), lib/liblo.a the stand-in described above,
# lib/liblo.dll.a for liblo-7.dll beside it, and a liblo.pc whose version
# says what it is. Files that come out the same are left as they were, so
# that a second run rebuilds nothing.
make_static_prefix() {
  local prefix=$1 work=$1/stand-in
  mkdir -p "$prefix/include/lo" "$prefix/lib/pkgconfig" "$work"
  cp -p /usr/include/lo/*.h "$prefix/include/lo/"
  local source
  local -a objects=()
  for source in tests/liblo-stand-in/*.c; do
    objects+=("$work/$(basename "$source" .c).o")
    x86_64-w64-mingw32-gcc-posix -std=c11 -O2 -Wall -Wextra -Werror -DWIN32 \
      -I"$prefix/include" -c "$source" -o "${objects[-1]}"
  done
  rm -f "$work/liblo.a"
  x86_64-w64-mingw32-ar rcsD "$work/liblo.a" "${objects[@]}"
  x86_64-w64-mingw32-dlltool --input-def cmake/windows/liblo.def --dllname liblo-7.dll \
    --output-lib "$work/liblo.dll.a"
  printf 'Name: liblo\nVersion: test stand-in\nLibs: -llo\n' >"$work/liblo.pc"
  local made
  for made in lib/liblo.a lib/liblo.dll.a lib/pkgconfig/liblo.pc; do
    cmp -s "$work/${made##*/}" "$prefix/$made" || cp "$work/${made##*/}" "$prefix/$made"
  done
}

# check_headers <folder>: every header the build read, from its
# dependency files.
check_headers() {
  local folder=$1 headers
  local -a depfiles
  mapfile -t depfiles < <(find "$folder" -name '*.obj.d')
  if ((${#depfiles[@]} == 0)); then
    fail "no dependency files in $folder"
    return
  fi
  headers=$(cat "${depfiles[@]}" | tr ' \\' '\n\n' | sed '/^$/d; /:$/d' | sort -u)
  if grep -E '^/usr/(local/)?include/' <<<"$headers"; then
    fail "Linux system headers in $folder (above)"
  fi
  grep -q "/lo/lo\.h$" <<<"$headers" || fail "$folder: lo/lo.h was not read"
  grep -qi '/winsock2\.h$' <<<"$headers" || fail "$folder: lo/lo.h did not take its Winsock branch"
}

expected_liblo=$(sort <<<"$liblo_names")

# check_dlls <folder> <import|static>: the DLLs' exports and imports, one
# per variant of the build (<folder>/variants.txt), and the notices against
# their link maps.
check_dlls() {
  local folder=$1 liblo_form=$2 variant dll dump exports liblo imported
  local -a variants dlls carried_pairs=()
  mapfile -t variants <"$folder/variants.txt"
  ((${#variants[@]})) || fail "$folder/variants.txt names no plug-in"
  for variant in "${variants[@]}"; do
    dll="$folder/plugins/$variant.dll"
    if [[ ! -f $dll ]]; then
      fail "$dll was not built"
      continue
    fi
    dump=$("$objdump" -p "$dll")

    grep -q 'file format pei-x86-64' <<<"$("$objdump" -f "$dll")" || fail "$dll is not 64-bit"

    # The export table's name list: "[ordinal] name" lines after its header.
    exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
              sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p')
    [[ $exports == plugMain ]] || fail "$dll exports: ${exports:-nothing}, not plugMain alone"

    mapfile -t dlls < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
    imported=$(printf '%s\n' "${dlls[@]}" | tr 'A-Z' 'a-z')
    for name in "${dlls[@]}"; do
      case "${name,,}" in
        liblo-7.dll) [[ $liblo_form == import ]] || fail "$dll imports $name" ;;
        opengl32.dll | kernel32.dll | ws2_32.dll | iphlpapi.dll | msvcrt.dll | api-ms-win-crt-*.dll) ;;
        *) fail "$dll imports $name" ;;
      esac
    done
    # Here-strings, not a pipe into grep -q: grep -q leaves at its first
    # match, and under pipefail the writer's SIGPIPE would fail the test.
    grep -qx 'opengl32.dll' <<<"$imported" || fail "$dll does not import opengl32.dll"
    if [[ $liblo_form == import ]]; then
      grep -qx 'liblo-7.dll' <<<"$imported" || fail "$dll does not import liblo-7.dll"
      # The functions taken from liblo-7.dll: its block of the import
      # table, one "hint name" line per function, up to the next block.
      liblo=$(awk '/DLL Name: /{inlo = ($3 == "liblo-7.dll"); next}
                   inlo && /^[[:space:]]*[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[A-Za-z_]/{print $NF}' \
              <<<"$dump" | sort)
      [[ $liblo == "$expected_liblo" ]] ||
        fail "$dll imports from liblo-7.dll:"$'\n'"$liblo"$'\n'"cmake/windows/liblo.def lists:"$'\n'"$expected_liblo"
    elif grep -q '^liblo' <<<"$imported"; then
      fail "$dll imports a liblo DLL, though liblo was to be linked in"
    fi

    echo "$dll: exports $exports; imports ${dlls[*]}"
    carried_pairs+=("$dll" "$folder/variants/$variant.map")
  done
  if ((${#carried_pairs[@]})); then
    bash cmake/windows/carried-code.sh "$objdump" "$folder/packaging/THIRD-PARTY-NOTICES.txt" \
      "${carried_pairs[@]}" || fail "$folder: THIRD-PARTY-NOTICES.txt misses code the DLLs carry"
  fi
}

# check_host <folder>: varnelo-host.exe, with liblo and the compiler's
# runtime inside, imports only Windows' own DLLs, and the notices name
# what it carries.
check_host() {
  local folder=$1 exe=$1/bin/varnelo-host.exe name
  local -a dlls
  if [[ ! -f $exe ]]; then
    fail "$exe was not built"
    return
  fi
  grep -q 'file format pei-x86-64' <<<"$("$objdump" -f "$exe")" || fail "$exe is not 64-bit"
  mapfile -t dlls < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  for name in "${dlls[@]}"; do
    case "${name,,}" in
      kernel32.dll | ws2_32.dll | iphlpapi.dll | msvcrt.dll | shell32.dll | api-ms-win-crt-*.dll) ;;
      *) fail "$exe imports $name" ;;
    esac
  done
  echo "$exe: imports ${dlls[*]}"
  bash cmake/windows/carried-code.sh "$objdump" "$folder/packaging/THIRD-PARTY-NOTICES.txt" \
    "$exe" "$folder/tools/varnelo-host/varnelo-host.map" ||
    fail "$folder: THIRD-PARTY-NOTICES.txt misses code varnelo-host.exe carries"
}

build out/windows
check_headers out/windows
check_dlls out/windows import

static_prefix=$PWD/out/windows-static/liblo-prefix
make_static_prefix "$static_prefix"
configure_log=$(build out/windows-static -DVARNELO_LIBLO_STATIC=ON -DLIBLO_ROOT="$static_prefix" \
  -DVARNELO_TOOLS=ON)
echo "$configure_log"
grep -qF "liblo for Windows: $static_prefix/lib/liblo.a" <<<"$configure_log" ||
  fail "out/windows-static did not take $static_prefix/lib/liblo.a"
check_headers out/windows-static
check_dlls out/windows-static static
check_host out/windows-static

((failures == 0)) || { echo "$failures Windows check(s) failed" >&2; exit 1; }
count=$(wc -l <out/windows/variants.txt)
echo "Windows: $count DLLs against liblo-7.dll and $count with liblo linked in," \
  "each exporting plugMain alone; varnelo-host.exe with liblo linked in"
