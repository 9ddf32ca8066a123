// The process's console as the host tool meets it on each platform
// (ConsoleLinux.cpp, ConsoleWindows.cpp): the command line, whether the
// output is a terminal and how wide, UTF-8 and escape sequences for the
// live view, and Ctrl+C.
#pragma once

#include <string>
#include <vector>

namespace varnelohost {

// Sets the process up before anything is read or written. Windows: no
// system dialog box ever waits for a click (a DLL that does not load is
// reported, not shown in a box), and a console shows UTF-8 output.
void PrepareProcess();

// The command line's words, argv[0] first, each as UTF-8 (Windows hands
// `argv` over in the system's code page; the wide command line is read
// instead).
std::vector<std::string> CommandLineWords(int argc, char** argv);

// True when standard output is a terminal that takes the live view's
// escape sequences. Windows: a console whose processing of them this call
// turns on (until the process exits) where it is off.
bool StdoutIsTerminal();

// Whether the terminal shows UTF-8 (Linux: by the character type of the
// user's locale, which only LC_CTYPE follows; Windows: the console's
// output code page, set to UTF-8).
bool TerminalTakesUtf8();

// The terminal's width in columns; 80 when it does not say.
int TerminalWidth();

// From now on Ctrl+C (Linux: SIGINT and SIGTERM; Windows: Ctrl+C,
// Ctrl+Break and closing the console) sets stopRequested instead of
// ending the process.
void CatchStopRequests();

}  // namespace varnelohost
