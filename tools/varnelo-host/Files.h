// Files and folders as the host tool needs them. Paths are UTF-8 text on
// both platforms; the Windows seam converts them for the system's wide
// calls. Files.cpp is the same everywhere (std::filesystem); FilesLinux.cpp
// and FilesWindows.cpp hold what differs.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace varnelohost {

// ---- what differs by platform ----------------------------------------------

// The end of a plug-in library's file name: ".so" or ".dll".
extern const char* const kLibraryEnding;

// The folder that holds this program's file, links resolved; "." when
// the system does not say.
std::string ProgramFolder();

// Where the plug-ins lie relative to the folder of this program, in the
// order searched: Linux, installed (bin/ beside lib/FreeFrameGL/) and in
// the build tree (bin/ beside plugins/); Windows, the release zip's top
// folder (the program in its tools\) and the build tree.
std::vector<std::string> PluginFoldersNear(const std::string& programFolder);

// std::fopen for a UTF-8 path.
std::FILE* OpenFile(const std::string& path, const char* mode);

// A path as a person reads it in a list or a message: Linux, Bare(path);
// Windows, as it stands (backslashes kept), in double quotes when it holds
// a blank.
std::string ShownPath(const std::string& path);

// ---- the same everywhere --------------------------------------------------

bool IsFile(const std::string& path);    // a regular file, links followed
bool IsFolder(const std::string& path);  // a folder, links followed
// Anything at `path`, a dangling link too.
bool PathExists(const std::string& path);
// Removes the file; false when it could not.
bool RemoveFile(const std::string& path);

// Absolute, with links and "." and ".." resolved; `path` itself when that
// fails.
std::string ResolvedPath(const std::string& path);

// The last part of a path, after its last separator.
std::string FileNameOf(const std::string& path);

// Whether the path names its folder ("./x.so", "C:\x.dll"), so that the
// system's loader does not search its own folders for it.
bool NamesFolder(const std::string& path);

// The regular files directly in `folder` whose names end in `ending` in
// any letter case, paths sorted by name; none when the folder cannot be
// read.
std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& ending);

}  // namespace varnelohost
