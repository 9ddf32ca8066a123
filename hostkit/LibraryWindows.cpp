// Loading plug-in libraries on Windows: LoadLibraryW, GetProcAddress,
// FreeLibrary, as a host loads a plug-in DLL by its path.
#include <windows.h>

#include <algorithm>
#include <string>

#include "Library.h"
#include "WindowsText.h"

namespace hostkit {

LibraryHandle OpenLibrary(const std::string& path, std::string* error) {
    // Windows' own separator: LoadLibraryW promises to take only that.
    std::wstring widePath = Widened(path);
    std::replace(widePath.begin(), widePath.end(), L'/', L'\\');
    if (widePath.empty()) {
        if (error != nullptr) *error = path + ": not a UTF-8 path";
        return nullptr;
    }
    HMODULE const module = LoadLibraryW(widePath.c_str());
    if (module == nullptr && error != nullptr) {
        const DWORD code = GetLastError();
        *error = path + ": " + SystemMessage(code);
    }
    return module;
}

PlugMainFunction FindPlugMain(LibraryHandle library) {
    // GetProcAddress answers every function as a FARPROC; plugMain's own
    // type is the one it was exported with.
    return reinterpret_cast<PlugMainFunction>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), "plugMain")));
}

void CloseLibrary(LibraryHandle library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace hostkit
