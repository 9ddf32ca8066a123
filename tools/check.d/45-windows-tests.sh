# The Windows code run under Wine: the parser's tests, and the DLLs through plugMain.
# needs: 40
# Two test programs cross-built
# with mingw-w64 from tests/windows into out/windows-tests and run under
# Wine in a private prefix there (tools/check.d/wine.bash), in a network
# namespace of their own with a wineserver of their own:
# - varnelo_windows_tests: the command parser with its number reader, and
#   the text readability test, from the plug-ins' own objects. It reads a
#   corpus of range texts with the values glibc gives them (written by a
#   small Linux program) and compares bit for bit.
# - varnelo_windows_plugin_tests: every test that drives a built plug-in
#   from outside through plugMain, from the same sources as the Linux
#   build's, against the four DLLs of out/windows-static (stage 40: the
#   release form, with the test stand-in for liblo that really sends):
#   the host interface, the libraries side by side and loaded again, the
#   OSC output on the wire, destinations in the command, hostile text
#   addresses on PAGE_NOACCESS pages, instance cycles, the fuzzer's corpus.
#   Left out, as they cannot run on Windows (tests/windows/CMakeLists.txt
#   names them too): the allocation and load tests (the allocation probe
#   replaces glibc's allocator), valgrind, the dlopen flags (RTLD_GLOBAL),
#   the build for port 7001 (a configure of its own), varnelo-host's tests
#   (a Linux program), and the registry and dispatcher tests (from inside
#   a Linux program, not through a DLL).
# The stage line counts the plug-in tests per DLL: a test over the
# variants ends its name in /N4 ... /N32 (tests::VariantName), a test of
# the libraries side by side loads them all; the rest check the host kit.
set -euo pipefail
source tools/check.d/wine.bash

build=out/windows-tests
plugins=out/windows-static/plugins
start=$SECONDS

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

windows_dlls_under_test

# The Wine prefix is made while the programs build.
wine_environment "$build"
wine_make_prefix &
prefix_job=$!

# The test programs, warnings as errors.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVARNELO_WERROR=ON \
  -DVARNELO_WINDOWS_TESTS=ON -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
cmake --build "$build" -j2 --target varnelo_windows_tests varnelo_windows_plugin_tests
for program in varnelo_windows_tests varnelo_windows_plugin_tests; do
  [[ -f $build/bin/$program.exe ]] || fail "$build/bin/$program.exe was not built"
done

# The corpus and glibc's readings of it, made on this machine.
g++ -std=c++17 -O2 -Wall -Wextra -Werror -ffp-contract=off -Itests/sequencer -Itests/windows \
  tests/windows/MakeNumberCorpus.cpp -o "$build/make-number-corpus"
corpus_report=$("$build/make-number-corpus" "$build/number-corpus.bin")
echo "$corpus_report"
corpus_texts=$(awk '{print $2}' <<<"$corpus_report")
built=$SECONDS

wait "$prefix_job" || fail "no Wine prefix (above)"
prefixed=$SECONDS

# Inside the namespace: each program's output, exit status and seconds to
# a file of its own. Wine maps / to drive Z: and starts in the current
# folder, so relative names serve.
rm -f "$build"/*.log "$build"/*.status "$build/plugin-tests.json"
inside='
  build=$1 plugins=$2
  # run <name> <program> [arguments...]
  run() {
    local name=$1 program=$2 began=$SECONDS status=0
    shift 2
    timeout 300 "$WINE" "$program" --gtest_color=no "$@" >"$build/$name.log" 2>&1 || status=$?
    echo "$status $((SECONDS - began))" >"$build/$name.status"
  }
  run parser "$build/bin/varnelo_windows_tests.exe" "$build/number-corpus.bin"
  run plugins "$build/bin/varnelo_windows_plugin_tests.exe" \
    --gtest_output="json:$build/plugin-tests.json" "$plugins"
'
wine_in_own_network bash -c "$inside" run-windows-tests "$build" "$plugins" ||
  fail "Wine did not start in a network namespace of its own"

# result <name>: GoogleTest's summary of the program, or on failure every
# failure it reported and, after a crash, the test that was running and
# what Wine said (the whole output is in out/windows-tests/<name>.log).
failed=()
result() {
  local name=$1 output status seconds
  output=$(tr -d '\r' <"$build/$name.log")
  read -r status seconds <"$build/$name.status"
  if ((status == 0)) && grep -q '^\[  PASSED  \]' <<<"$output" &&
    ! grep -q '^\[  FAILED  \]' <<<"$output"; then
    grep -E '^\[(==========|  PASSED  |  SKIPPED )\]' <<<"$output" | tail -n 3
    return
  fi
  grep -A8 ': Failure$' <<<"$output" | head -n 200 || true
  grep -E '^\[  FAILED  \]|Unhandled' <<<"$output" || true
  if ! grep -q '^\[==========\] .* ran\.' <<<"$output"; then
    echo "the program ended early; the test it was running:" \
      "$(grep '^\[ RUN      \]' <<<"$output" | tail -n 1 || true)"
  fi
  echo "FAIL: the Windows $name tests failed under Wine (exit status $status;" \
    "$build/$name.log has their whole output)" >&2
  failed+=("$name")
}
result parser
result plugins
((${#failed[@]} == 0)) || exit 1

# GoogleTest's summary: "[  PASSED  ] <n> tests." and, when some were
# skipped, "[  SKIPPED ] <n> tests."
count_of() { tr -d '\r' <"$build/$1.log" | sed -n "s/^\[  $2 *\] \([0-9]*\) tests\?\.\$/\1/p"; }
seconds_of() { cut -d' ' -f2 "$build/$1.status"; }

# Tests per DLL, from GoogleTest's report of the plug-in program.
per_dll=$(python3 - "$build/plugin-tests.json" "$variants_file" <<'PY'
import json, re, sys
# Each variant's step count, the number its library name ends in.
counts = {int(re.search(r"\d+$", name).group()): 0 for name in open(sys.argv[2]).read().split()}
host_kit = 0
for suite in json.load(open(sys.argv[1]))["testsuites"]:
    for test in suite["testsuite"]:
        if test.get("result", "COMPLETED") != "COMPLETED" or test.get("status") != "RUN":
            continue
        variant = re.search(r"/N(\d+)$", test["name"])
        if variant:
            counts[int(variant.group(1))] += 1
        elif suite["name"] == "SideBySide":
            for n in counts:
                counts[n] += 1
        else:
            host_kit += 1
print(", ".join(f"Varnelo{n}.dll {c}" for n, c in counts.items()) + f"; host kit {host_kit}")
PY
)

skipped=$(($(count_of parser SKIPPED) + $(count_of plugins SKIPPED) + 0))
echo "Windows tests under Wine in $((SECONDS - start)) s:" \
  "parser and number reader $(count_of parser PASSED) passed (corpus $corpus_texts texts," \
  "$(seconds_of parser) s); plug-ins through plugMain $(count_of plugins PASSED) passed," \
  "per DLL $per_dll ($(seconds_of plugins) s); $skipped skipped." \
  "Build and corpus $((built - start)) s, waiting for the Wine prefix $((prefixed - built)) s," \
  "Wine start, runs and stop $((SECONDS - prefixed)) s"
