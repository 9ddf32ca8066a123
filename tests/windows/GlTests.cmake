# The Windows OpenGL test program: the pass-through and texture-unit tests
# of tests/gl, built from the same sources, and the Windows loader's answers
# (WglAnswersTest.cpp), drawn through the DLLs in a WGL context (GlContext.h).
# Run under Wine with Xvfb by tools/check.d/46-windows-gl.sh, and natively by
# the release workflow, against the DLLs in the folder named on its command
# line:
#   varnelo_windows_gl_tests.exe [GoogleTest options] <folder of Varnelo4.dll ...>
# Left out on Windows: ConnectProbe.cpp, the Linux probe library that counts
# Connect calls (PassThroughTest.cpp says why).
add_executable(varnelo_windows_gl_tests GlMain.cpp WglAnswersTest.cpp ImportTable.cpp
  ${tests}/gl/PassThroughTest.cpp
  ${tests}/gl/TextureUnitContextTest.cpp
  ${tests}/gl/TextureUnitTest.cpp
  ${tests}/support/Plugins.cpp
  ${PROJECT_SOURCE_DIR}/sequencer/TextureUnit.cpp)
target_include_directories(varnelo_windows_gl_tests PRIVATE
  ${tests}/gl ${tests}/support ${PROJECT_SOURCE_DIR}/sequencer)
target_link_libraries(varnelo_windows_gl_tests PRIVATE
  varnelo_windows_gtest varnelo_hostkit varnelo_hostkit_gl varnelo_gl_loader
  varnelo_variant_list)
target_link_options(varnelo_windows_gl_tests PRIVATE -static)
set_target_properties(varnelo_windows_gl_tests PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
