// The file a loaded module came from, for the Windows seams
// (FilesWindows.cpp). Windows builds only.
#pragma once

#include <windows.h>

#include <string>

namespace varnelohost {

// The full path of `module`, this program's for null; "" when the system
// does not say.
std::string ModulePath(HMODULE module);

}  // namespace varnelohost
