/*
 * Converts between UTF-8 and UTF-16 in two passes per call: the first measures the result, the
 * second fills a string of exactly that size. SystemMessage gets the system's wide text from
 * FormatMessageW, narrows it, trims the trailing line end, spaces and full stop, and appends the
 * number.
 */
#include "WindowsText.h"

#include <windows.h>

namespace hostkit {

namespace {

std::string Narrowed(const wchar_t* text, int length) {
    // Length 0 or below gives empty text; the Win32 call would read -1 as a null-terminated
    // string.
    if (length <= 0) return {};
    // With no output buffer, the call answers the bytes needed.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

}  // namespace

std::wstring Widened(const std::string& text) {
    // Empty input returns at once, since a zero length makes the conversion fail.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

std::string Narrowed(const std::wstring& text) {
    return Narrowed(text.data(), static_cast<int>(text.size()));
}

std::string SystemMessage(unsigned long code) {
    wchar_t* words = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::string message = Narrowed(words, static_cast<int>(length));
    LocalFree(words);
    // "Access is denied.\r\n" is trimmed to "Access is denied".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    // For an unknown code, 13 say, the answer is "no words for it (error 13)".
    if (message.empty()) message = "no words for it";
    return message + " (error " + std::to_string(code) + ")";
}

}  // namespace hostkit
