// A child process of the plug-in test program that loads one DLL and sends
// once, in a process where nothing else has started Winsock.
#pragma once

namespace tests {

// The program's first argument that makes it such a child:
//   varnelo_windows_plugin_tests.exe --send-from-fresh-process <DLL> <OSC command>
constexpr const char* kFreshProcessOption = "--send-from-fresh-process";

// The child's whole life: 0 once the DLL has been asked to send, 3 when it
// cannot be loaded or instantiated, 4 when Winsock was running before the
// plug-in ran (the test would then show nothing).
int SendFromFreshProcess(const char* dllPath, const char* command);

}  // namespace tests
