# The pass-through and the texture-unit rule drawn through the DLLs in WGL under Wine and Xvfb.
# needs: 40
# The OpenGL test program (tests/windows/GlTests.cmake), cross-built into
# out/windows-tests beside stage 45's programs, draws through the four DLLs
# of out/windows-static (stage 40) in a WGL context and reads the picture
# back pixel for pixel. It runs under Wine in stage 45's prefix
# (tools/check.d/wine.bash), in a network namespace of its own with a
# wineserver and a virtual display (Xvfb) of its own: Wine's OpenGL goes
# through GLX to Mesa's llvmpipe.
#
# The texture-unit decision is made once per loaded library, and Mesa reads
# its version and extension overrides at the process's first context, so
# the program runs several times:
# - main: every test but those needing a process of their own, in the
#   context Wine gives (OpenGL 4.5 compatibility); nothing may be skipped.
# - windows-own: the same in an OpenGL 1.1 context without framebuffer
#   objects or textures of any size, as Windows' own renderer offers on a
#   machine without a GPU (the release workflow's runner): the pass-through
#   drawn into the window's back buffer, and the path of a context older
#   than 1.3. Tests that need more are skipped there, with the reason.
# - one run per case of GlUnitDecision and GlOldVersion, with the Mesa
#   overrides of the case; each of those cases must be in the list below.
# The stage line counts the tests per DLL: GlContextAtHand ends its names
# in /N4 ... /N32, the other tests that load a DLL load the smallest
# variant (one the next beside it), and TextureUnitTest's cases load none.
set -euo pipefail
source tools/check.d/wine.bash

build=out/windows-tests
plugins=out/windows-static/plugins
program=$build/bin/varnelo_windows_gl_tests.exe
logs=$build/gl-runs

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The runs: name, MESA_GL_VERSION_OVERRIDE, MESA_EXTENSION_OVERRIDE (empty:
# unset) and the GoogleTest filter, one run a line.
own_process='GlUnitDecision.*:GlContexts/GlOldVersion.*'
runs="main|||-$own_process
windows-own|1.1|-GL_ARB_framebuffer_object -GL_ARB_texture_non_power_of_two|-$own_process
compatibility|||GlUnitDecision.CompatibilityContextOfVersion13OrLaterCallsIt
core-profile|||GlUnitDecision.CoreProfileFramesFollowItsExtensionString
version-1.2|1.2|+GL_ARB_multitexture|GlContexts/GlOldVersion.SkipsItAndDrawsOnTheActiveUnit/Version12WithMultitexture
version-1.2-without-multitexture|1.2|-GL_ARB_multitexture|GlContexts/GlOldVersion.SkipsItAndDrawsOnTheActiveUnit/Version12WithoutMultitexture"

# Inside the namespace (this script again, with --inside): the display, a
# listing of the cases that need a process of their own, then each run's
# output, exit status and GoogleTest report to files of their own.
if [[ ${1:-} == --inside ]]; then
  display_file=$logs/display
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$display_file" >"$logs/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    [[ -s $display_file ]] && break
    sleep 0.1
  done
  [[ -s $display_file ]] || { cat "$logs/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$(head -n1 "$display_file")

  timeout 60 "$WINE" "$program" --gtest_list_tests --gtest_filter="$own_process" "$plugins" \
    >"$logs/own-process.list" 2>&1 || true
  while IFS='|' read -r name version extensions filter; do
    began=$SECONDS
    status=0
    (
      if [[ -n $version ]]; then export MESA_GL_VERSION_OVERRIDE=$version; else unset MESA_GL_VERSION_OVERRIDE; fi
      if [[ -n $extensions ]]; then export MESA_EXTENSION_OVERRIDE=$extensions; else unset MESA_EXTENSION_OVERRIDE; fi
      exec timeout 120 "$WINE" "$program" --gtest_brief=1 --gtest_color=no --gtest_filter="$filter" \
        --gtest_output="json:$logs/$name.json" "$plugins"
    ) >"$logs/$name.log" 2>&1 || status=$?
    echo "$status $((SECONDS - began))" >"$logs/$name.status"
  done <<<"$runs"
  exit 0
fi

start=$SECONDS
windows_dlls_under_test
command -v Xvfb >/dev/null || fail "no Xvfb (Debian: xvfb; run tools/install-deps)"

# The program, warnings as errors, in stage 45's build folder and
# configuration, so that GoogleTest is compiled once for both.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVARNELO_WERROR=ON \
  -DVARNELO_WINDOWS_TESTS=ON -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" -j2 --target varnelo_windows_gl_tests
[[ -f $program ]] || fail "$program was not built"
built=$SECONDS

wine_prepare "$build"
prefixed=$SECONDS

rm -rf "$logs"
mkdir -p "$logs"
wine_in_own_network bash "$0" --inside ||
  fail "Wine and Xvfb did not start in a network namespace of their own"

# Every case that needs a process of its own has a run above. The listing
# names each suite ("GlUnitDecision.") and then its cases, indented.
listed=$(tr -d '\r' <"$logs/own-process.list" |
         awk '/^[^ ].*\.$/ {suite = $1} /^  / {print suite $1}')
[[ -n $listed ]] || fail "the program listed no case of $own_process: $(cat "$logs/own-process.list")"
while read -r case_name; do
  grep -qF "|$case_name"$'\n' <<<"$runs"$'\n' || fail "$case_name has no run of its own in $0"
done <<<"$listed"

# Each run's output; a failure, a crash or (outside windows-own) a skipped
# test fails the stage.
while IFS='|' read -r name _ _ _; do
  output=$(tr -d '\r' <"$logs/$name.log")
  echo "--- $name"
  echo "$output"
  read -r status seconds <"$logs/$name.status"
  if ((status != 0)) || ! grep -q '^\[  PASSED  \]' <<<"$output" ||
    grep -q '^\[  FAILED  \]' <<<"$output"; then
    fail "the Windows OpenGL tests failed under Wine in run $name (exit status $status; above)"
  fi
  if [[ $name != windows-own ]] && grep -q '^\[  SKIPPED \]' <<<"$output"; then
    fail "run $name skipped tests (above)"
  fi
done <<<"$runs"

# Passed and skipped tests over all runs, and per DLL.
summary=$(python3 - "$logs" "$variants_file" <<'PY'
import glob, json, re, sys
passed = skipped = 0
# Each variant's step count, the number its library name ends in.
per_dll = {int(re.search(r"\d+$", name).group()): 0 for name in open(sys.argv[2]).read().split()}
smallest = min(per_dll)
no_dll = 0
for report in sorted(glob.glob(sys.argv[1] + "/*.json")):
    for suite in json.load(open(report))["testsuites"]:
        for test in suite["testsuite"]:
            if test.get("status") != "RUN":
                continue
            if test.get("result") == "SKIPPED":
                skipped += 1
                continue
            passed += 1
            variant = re.search(r"/N(\d+)$", test["name"])
            if variant:
                per_dll[int(variant.group(1))] += 1
            elif suite["name"].startswith(("TextureUnitContexts/", "TextureUnitSelector")):
                no_dll += 1
            else:
                per_dll[smallest] += 1
dlls = ", ".join(f"Varnelo{n}.dll {c}" for n, c in per_dll.items())
print(f"{passed} passed, {skipped} skipped; per DLL {dlls}, no DLL {no_dll}")
PY
)
seen=$(tr -d '\r' <"$logs/main.log" | sed -n 's/^OpenGL seen: //p' | head -n1)
run_count=$(wc -l <<<"$runs")
echo "Windows OpenGL under Wine in $((SECONDS - start)) s: $summary, in $run_count program runs" \
  "(OpenGL seen: ${seen:-unknown})." \
  "Build $((built - start)) s, Wine prefix $((prefixed - built)) s," \
  "Xvfb, Wine and runs $((SECONDS - prefixed)) s"
