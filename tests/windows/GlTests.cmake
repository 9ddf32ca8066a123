# The Windows OpenGL test program: the pass-through and texture-unit tests
# of tests/gl, built from the same sources, and the Windows loader's answers
# (WglAnswersTest.cpp), drawn through the DLLs in a WGL context (GlContext.h).
# Run under Wine with Xvfb by tools/check.d/46-windows-gl.sh, and natively by
# the release workflow. Left out on Windows: ConnectProbe.cpp, the Linux
# probe library that counts Connect calls (PassThroughTest.cpp says why).
set(VARNELO_WINDOWS_PLUGIN_DIR "${PROJECT_BINARY_DIR}/plugins" CACHE PATH
    "Where the OpenGL test program finds Varnelo4.dll ... Varnelo32.dll")
set(varnelo_gl_test_sources
  ${PROJECT_SOURCE_DIR}/tests/gl/PassThroughTest.cpp
  ${PROJECT_SOURCE_DIR}/tests/gl/TextureUnitContextTest.cpp
  ${PROJECT_SOURCE_DIR}/tests/gl/TextureUnitTest.cpp
  ${PROJECT_SOURCE_DIR}/sequencer/TextureUnit.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/Plugins.cpp
  GlMain.cpp
  WglAnswersTest.cpp
  ImportTable.cpp)
add_executable(varnelo_windows_gl_tests ${varnelo_gl_test_sources})
target_include_directories(varnelo_windows_gl_tests PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/gl ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR}/sequencer)
foreach(step_count 4 8 16 32)
  target_compile_definitions(varnelo_windows_gl_tests PRIVATE
    VARNELO${step_count}_PATH="${VARNELO_WINDOWS_PLUGIN_DIR}/Varnelo${step_count}.dll")
endforeach()
target_link_libraries(varnelo_windows_gl_tests PRIVATE
  varnelo_windows_gtest varnelo_hostkit varnelo_hostkit_gl varnelo_gl_loader)
target_link_options(varnelo_windows_gl_tests PRIVATE -static)
set_target_properties(varnelo_windows_gl_tests PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
