/*
 * Keeps the Windows console the way the host needs it and puts it back at exit. PrepareProcess
 * registers RestoreConsole with atexit and switches the output code page to UTF-8.
 * StdoutIsTerminal turns on escape-sequence processing. Each change is recorded in the globals
 * below, so RestoreConsole undoes only what was actually changed. OnConsoleEvent, installed by
 * CatchStopRequests, turns stop events into stopRequested.
 */
#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "Console.h"
#include "Session.h"
#include "WindowsText.h"

namespace varnelohost {

namespace {

// What the process changed in its console, put back as it exits.
UINT originalCodePage = 0;  // 0: unchanged
// The mode from before the first change; meaningful only while modeChanged is true.
DWORD originalMode = 0;
bool modeChanged = false;

void RestoreConsole() {
    std::fflush(nullptr);
    if (originalCodePage != 0) SetConsoleOutputCP(originalCodePage);
    if (modeChanged) SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), originalMode);
}

bool IsConsole(DWORD standardHandle) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

// FALSE hands any other event to the next handler; TRUE marks the event as handled.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    stopRequested = true;
    return TRUE;
}

}  // namespace

void PrepareProcess() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    std::atexit(RestoreConsole);
    // The atexit registration above happens even when neither output is a console; in that case
    // the code page is left as it is.
    if (!IsConsole(STD_OUTPUT_HANDLE) && !IsConsole(STD_ERROR_HANDLE)) return;
    const UINT codePage = GetConsoleOutputCP();
    // The old code page is recorded only when the switch succeeds, so RestoreConsole never sets a
    // page that was not changed.
    if (codePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) originalCodePage = codePage;
}

std::vector<std::string> CommandLineWords(int argc, char** argv) {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    // If the wide command line cannot be split, the code-page argv is used as it is.
    if (words == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> converted;
    for (int index = 0; index < count; ++index) converted.push_back(hostkit::Narrowed(words[index]));
    LocalFree(words);
    return converted;
}

bool StdoutIsTerminal() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(output, &mode) == 0) return false;
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
    if (SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) return false;
    // Only the first change records the original mode, so a later call cannot overwrite it with an
    // already-changed mode.
    if (!modeChanged) originalMode = mode;
    modeChanged = true;
    return true;
}

bool TerminalTakesUtf8() { return GetConsoleOutputCP() == CP_UTF8; }

int TerminalWidth() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) == 0) return 80;
    // The visible window's edges are inclusive: Left 0 and Right 119 give 120 columns.
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? columns : 80;
}

void CatchStopRequests() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

}  // namespace varnelohost
