// Text for the host kit's Windows files: UTF-8 and UTF-16, and the
// system's words for an error number.
#pragma once

#include <string>

namespace hostkit {

// UTF-8 to UTF-16; empty for text that is not UTF-8.
std::wstring Widened(const std::string& text);

// UTF-16 to UTF-8.
std::string Narrowed(const std::wstring& text);

// The system's words for error `code` (GetLastError, WSAGetLastError), in
// UTF-8, without the line end and full stop Windows ends them with, and
// the number after them: "Access is denied (error 5)".
std::string SystemMessage(unsigned long code);

}  // namespace hostkit
