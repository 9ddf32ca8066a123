// Winsock is the process's: a plug-in must start it before its first send
// (liblo does so, once per process), for a host may never start it. Each
// DLL is loaded in a child process that has not started Winsock, and sends
// once to a receiver here; the other tests cannot show this, as their
// receiver starts Winsock in their own process.
#include <gtest/gtest.h>
#include <winsock2.h>

#include <cstdio>
#include <string>

#include "FreshProcess.h"
#include "PluginHost.h"
#include "Plugins.h"
#include "UdpReceiver.h"
#include "WindowsText.h"

namespace tests {

int SendFromFreshProcess(const char* dllPath, const char* command) {
    // Without WSAStartup a socket call fails with WSANOTINITIALISED.
    const SOCKET probe = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (probe != INVALID_SOCKET || WSAGetLastError() != WSANOTINITIALISED) {
        std::fprintf(stderr, "Winsock was started before the plug-in ran\n");
        return 4;
    }
    std::string error;
    const auto library = hostkit::PluginLibrary::Load(dllPath, &error);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 3;
    }
    hostkit::PluginInstance instance(*library);
    if (!instance.Valid()) return 3;
    instance.Set(ParameterIndex::kCommand, command);
    instance.Set(ParameterIndex::kRun, 0.0f);  // from the default's step into the first: sends
    return 0;
}

}  // namespace tests

namespace {

// `text` in double quotes, as one argument of a Windows command line (the
// texts here hold no quote and end in no backslash).
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Runs this program again with `arguments`; its exit code, or -1 when it
// cannot be started or does not end within 60 s.
int RunThisProgram(const std::string& arguments) {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return -1;
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" " + hostkit::Widened(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &child)) {
        return -1;
    }
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(child.hProcess, 60000) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(child.hProcess, &code)) {
        TerminateProcess(child.hProcess, 1);
        code = static_cast<DWORD>(-1);
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return static_cast<int>(code);
}

class FreshProcess : public ::testing::TestWithParam<tests::Variant> {};

INSTANTIATE_TEST_SUITE_P(AllVariants, FreshProcess, ::testing::ValuesIn(tests::AllVariants()),
                         tests::VariantName());

TEST_P(FreshProcess, SendsWhereTheHostNeverStartedWinsock) {
    tests::UdpReceiver receiver;
    ASSERT_TRUE(receiver.Bound());
    const std::string command = receiver.Url() + "/fresh f";
    ASSERT_EQ(RunThisProgram(std::string(tests::kFreshProcessOption) + " " +
                             Quoted(GetParam().path) + " " + Quoted(command)),
              0)
        << "the child failed (3: no instance, 4: Winsock already running; its words above)";
    EXPECT_EQ(receiver.Receive(2000), tests::OscMessage("/fresh", 0.0f));
}

}  // namespace
