// Loading plug-in libraries on Windows: LoadLibraryW, GetProcAddress,
// FreeLibrary, as a host loads a plug-in DLL by its full path.
#include <windows.h>

#include <algorithm>
#include <string>

#include "Library.h"

namespace hostkit {

namespace {

// UTF-8 to UTF-16; empty for text that is not UTF-8.
std::wstring Widened(const std::string& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

// UTF-16 to UTF-8.
std::string Narrowed(const wchar_t* text, int length) {
    if (length <= 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

// The system's words for error `code`, in UTF-8, without the line end and
// full stop it ends them with, and the number after them:
// "The specified module could not be found (error 126)".
std::string SystemMessage(DWORD code) {
    wchar_t* words = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::string message = Narrowed(words, static_cast<int>(length));
    LocalFree(words);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    if (message.empty()) message = "cannot load";
    return message + " (error " + std::to_string(code) + ")";
}

}  // namespace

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
    // GetProcAddress answers every function as a FARPROC; plugMain's own type
    // is the one it was exported with.
    return reinterpret_cast<PlugMainFunction>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), "plugMain")));
}

void CloseLibrary(LibraryHandle library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace hostkit
