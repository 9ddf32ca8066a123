// Loading a plug-in library and finding its entry point: the one place
// where the host kit differs by platform in this. dlopen on Linux
// (LibraryLinux.cpp), LoadLibraryW on Windows (LibraryWindows.cpp).
// PluginLibrary (PluginHost.h) is their only user.
#pragma once

#include <string>

#include "FreeFrameGL.h"

namespace hostkit {

// The platform's handle of a loaded library; null for none.
using LibraryHandle = void*;

// Loads the library at `path` (UTF-8) with every symbol resolved now and
// none offered to libraries loaded later. Null on failure, with a one-line
// reason in `error` (when given) that names the path and the system's own
// words.
LibraryHandle OpenLibrary(const std::string& path, std::string* error);

// The library's plugMain, or null when it exports none.
PlugMainFunction FindPlugMain(LibraryHandle library);

// Unloads a library that OpenLibrary loaded.
void CloseLibrary(LibraryHandle library);

}  // namespace hostkit
