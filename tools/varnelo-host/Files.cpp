/*
 * Wraps std::filesystem for UTF-8 path strings. Every call uses the error_code overloads, so a
 * failure gives false, an empty list or the path unchanged rather than an exception.
 */
#include "Files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Text.h"

namespace varnelohost {

namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::string& path) { return fs::u8path(path); }

std::string TextOf(const fs::path& path) { return path.u8string(); }

}  // namespace

bool IsFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(PathOf(path), error);
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(PathOf(path), error);
}

bool PathExists(const std::string& path) {
    std::error_code error;
    // symlink_status makes a dangling link count as existing; on error the status is not-found,
    // giving false.
    return fs::exists(fs::symlink_status(PathOf(path), error));
}

bool RemoveFile(const std::string& path) {
    std::error_code error;
    return fs::remove(PathOf(path), error);
}

std::string ResolvedPath(const std::string& path) {
    std::error_code error;
    const fs::path resolved = fs::canonical(PathOf(path), error);
    // If the path cannot be resolved, for example because it does not exist, the caller gets back
    // its own text.
    return error ? path : TextOf(resolved.lexically_normal().make_preferred());
}

std::string FileNameOf(const std::string& path) { return TextOf(PathOf(path).filename()); }

// "plugin.so" gives false and "lib/plugin.so" gives true.
bool NamesFolder(const std::string& path) { return PathOf(path).has_parent_path(); }

std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& ending) {
    std::vector<std::string> files;
    std::error_code error;
    for (fs::directory_iterator entry(PathOf(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = TextOf(entry->path().filename());
        std::error_code typeError;
        // The ending is matched case-insensitively, and the name must be longer than it: with
        // ".so", "a.SO" is kept and ".so" is skipped. An entry whose type cannot be read counts as
        // not a regular file.
        if (name.size() <= ending.size() ||
            Lower(name.substr(name.size() - ending.size())) != Lower(ending) ||
            !entry->is_regular_file(typeError))
            continue;
        files.push_back(TextOf(entry->path()));
    }
    // Sorted, so the result does not depend on the order the directory lists its entries.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace varnelohost
