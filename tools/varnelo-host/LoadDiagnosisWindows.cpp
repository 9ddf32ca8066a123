#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "LoadDiagnosis.h"
#include "ModulePath.h"
#include "WindowsText.h"

namespace varnelohost {

namespace {

// The Windows loader. A bare DLL name is looked for as the DLLs that a
// plug-in imports are: beside this program, in the system folders, the
// current folder, then the folders on PATH.
class WindowsLoader : public DllSystem {
public:
    std::uint32_t TryLoad(const std::string& nameOrPath) override {
        // Windows' own separator, as the host kit loads plug-ins.
        std::wstring wide = hostkit::Widened(nameOrPath);
        std::replace(wide.begin(), wide.end(), L'/', L'\\');
        const HMODULE module = LoadLibraryW(wide.c_str());
        if (module == nullptr) return GetLastError();
        FreeLibrary(module);
        return 0;
    }

    std::string ErrorText(std::uint32_t error) override { return hostkit::SystemMessage(error); }

    // Mapped without loading what it needs, and at once unmapped again, so
    // that a later load resolves its imports as usual. A file the loader
    // refuses even so (another machine's DLL) is looked for along the
    // search path.
    std::string Locate(const std::string& name) override {
        const std::wstring wide = hostkit::Widened(name);
        if (const HMODULE module =
                LoadLibraryExW(wide.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES)) {
            const std::string path = ModulePath(module);
            FreeLibrary(module);
            return path;
        }
        wchar_t found[MAX_PATH];
        const DWORD length = SearchPathW(nullptr, wide.c_str(), nullptr, MAX_PATH, found, nullptr);
        return length > 0 && length < MAX_PATH ? hostkit::Narrowed(std::wstring(found, length))
                                               : "";
    }

    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) override {
        std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
        if (!file) return std::nullopt;
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
        if (file.bad()) return std::nullopt;
        return bytes;
    }

    std::vector<std::string> Lacking(const std::string& name,
                                     const std::vector<std::string>& functions) override {
        std::vector<std::string> lacking;
        const HMODULE module = LoadLibraryW(hostkit::Widened(name).c_str());
        if (module == nullptr) return lacking;
        for (const std::string& function : functions) {
            if (GetProcAddress(module, function.c_str()) == nullptr) lacking.push_back(function);
        }
        FreeLibrary(module);
        return lacking;
    }
};

}  // namespace

std::vector<std::string> WhyNotLoaded(const std::string& path, const std::string& loaderError) {
    WindowsLoader loader;
    std::vector<std::string> lines = ExplainDllLoad(path, loader);
    if (lines.empty()) lines.push_back(loaderError);
    return lines;
}

}  // namespace varnelohost
