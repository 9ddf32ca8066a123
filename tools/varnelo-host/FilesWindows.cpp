/*
 * The Windows side of the file helpers. UTF-8 paths are widened for _wfopen. The program's path is
 * read wide and narrowed, then cut to its folder. The plug-in folders are that folder's parent and
 * the parent's plugins, both normalized lexically.
 */
#include <windows.h>

#include <filesystem>

#include "Files.h"
#include "ModulePath.h"
#include "WindowsText.h"

namespace varnelohost {

const char* const kLibraryEnding = ".dll";

std::string ModulePath(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    // When GetModuleFileNameW truncates, it returns the full buffer size, so only a shorter length
    // is complete. Otherwise the buffer doubles, 260 to 520 and so on, and the call repeats. Zero
    // means failure and yields "", which ProgramFolder turns into ".".
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return "";
        if (length < path.size()) return hostkit::Narrowed(path.substr(0, length));
        path.resize(path.size() * 2);
    }
}

std::string ProgramFolder() {
    const std::string program = ModulePath(nullptr);
    const std::size_t separator = program.find_last_of("\\/");
    return separator == std::string::npos ? "." : program.substr(0, separator);
}

std::vector<std::string> PluginFoldersNear(const std::string& programFolder) {
    const std::filesystem::path folder = std::filesystem::u8path(programFolder);
    return {(folder / "..").lexically_normal().u8string(),
            (folder / ".." / "plugins").lexically_normal().u8string()};
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(hostkit::Widened(path).c_str(), hostkit::Widened(mode).c_str());
}

std::string ShownPath(const std::string& path) {
    return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

}  // namespace varnelohost
