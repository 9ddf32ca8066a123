// The Windows OpenGL test program's entry: GoogleTest's options, then the
// folder that holds Varnelo4.dll ... Varnelo32.dll. A crash is told as one
// line naming the test and ends the program with a failing exit status,
// rather than being handed to a debugger (under Wine with a display,
// Wine's debugger waits at a crash dialog).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "PluginFolder.h"

namespace {

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
    const ::testing::TestInfo* const test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "CRASH: exception 0x%08lx at %p in %s.%s\n",
                 exception->ExceptionRecord->ExceptionCode,
                 exception->ExceptionRecord->ExceptionAddress,
                 test != nullptr ? test->test_suite_name() : "(no test)",
                 test != nullptr ? test->name() : "");
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;  // ends the process with the exception's code
}

}  // namespace

int main(int argc, char** argv) {
    SetUnhandledExceptionFilter(ReportCrash);
    return tests::RunTestsOnPluginFolder(argc, argv);
}
