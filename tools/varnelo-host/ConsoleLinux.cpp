#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>

#include "Console.h"
#include "Session.h"

namespace varnelohost {

namespace {

void OnSignal(int) { stopRequested = true; }

}  // namespace

void PrepareProcess() {}

std::vector<std::string> CommandLineWords(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

// Only the character type follows the user's locale; numbers stay in the
// "C" locale for the plug-in and for our own output.
bool TerminalTakesUtf8() {
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

int TerminalWidth() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

void CatchStopRequests() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace varnelohost
