/*
 * The Linux side of the file helpers: the library ending, the program's folder read through
 * /proc/self/exe, two plug-in folders beside it, and paths opened and shown as given.
 */
#include <limits.h>
#include <unistd.h>

#include "Files.h"
#include "Text.h"

namespace varnelohost {

const char* const kLibraryEnding = ".so";

std::string ProgramFolder() {
    char path[PATH_MAX];
    // readlink writes no terminating NUL, so one byte is held back and the returned length builds
    // the string. A failure or an empty result falls back to ".".
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

std::vector<std::string> PluginFoldersNear(const std::string& programFolder) {
    return {programFolder + "/../" VARNELO_INSTALL_LIBDIR "/FreeFrameGL",
            programFolder + "/../plugins"};
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

std::string ShownPath(const std::string& path) { return Bare(path); }

}  // namespace varnelohost
