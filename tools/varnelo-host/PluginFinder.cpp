/*
 * Maps the PLUGIN argument to a library file: first as an existing file, then as a Varnelo file
 * name in the plug-in folders, then as the name a library gives a host. FoundFiles only tests
 * whether files exist; ReadShownNames loads each found library to read its name, so libraries are
 * loaded only when the file names did not match. When nothing fits, the error lists what was found
 * through FoundLines and adds the name NearestPluginName picks: an exact case-insensitive match,
 * else the nearest step count, else a single close spelling.
 */
#include "PluginFinder.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "Files.h"
#include "LoadDiagnosis.h"
#include "PluginHost.h"
#include "Text.h"
#include "Variants.h"

namespace varnelohost {

namespace {

// The folder list is worked out again on each call, once per variant name in FoundFiles.
std::vector<std::string> PluginFolders() { return PluginFoldersNear(ProgramFolder()); }

bool IsVarneloName(const std::string& name) {
    return std::find(std::begin(kVariantNames), std::end(kVariantNames), name) !=
           std::end(kVariantNames);
}

// `name` without the library ending (".so", ".dll") in any letter case.
std::string WithoutSo(std::string name) {
    // The ending is compared in lower case and only when the name is longer than it, so a file
    // called just ".so" keeps its name.
    const std::size_t ending = std::char_traits<char>::length(kLibraryEnding);
    if (name.size() > ending && Lower(name.substr(name.size() - ending)) == kLibraryEnding)
        name.resize(name.size() - ending);
    return name;
}

// The file name of a path without its folder and the library ending.
std::string BaseName(const std::string& path) { return WithoutSo(FileNameOf(path)); }

// Letters to insert, delete or replace to turn one text into the other.
std::size_t EditDistance(const std::string& from, const std::string& to) {
    // Levenshtein distance kept in a single row: before each column is overwritten, `diagonal`
    // holds the previous row's value one column left. "varnelo" to "varnelo4" is 1, one insertion.
    std::vector<std::size_t> row(to.size() + 1);
    for (std::size_t column = 0; column < row.size(); ++column) row[column] = column;
    for (std::size_t line = 1; line <= from.size(); ++line) {
        std::size_t diagonal = row[0];
        row[0] = line;
        for (std::size_t column = 1; column <= to.size(); ++column) {
            const std::size_t above = row[column];
            const std::size_t replace = diagonal + (from[line - 1] == to[column - 1] ? 0 : 1);
            row[column] = std::min({above + 1, row[column - 1] + 1, replace});
            diagonal = above;
        }
    }
    return row[to.size()];
}

// "Varnelo" and a number in any letter case: the name of the nearest step
// count (the smaller on a tie); "" otherwise.
std::string NearestStepCount(const std::string& lower) {
    const std::string prefix = "varnelo";
    // Taking the digits with min() keeps substr in range when the text is shorter than the prefix.
    const std::string digits = lower.substr(std::min(prefix.size(), lower.size()));
    // At most six digits keeps std::stol within range, and "varnelo" with no digits gives "".
    if (lower.compare(0, prefix.size(), prefix) != 0 || digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return "";
    const long wanted = std::stol(digits);
    std::size_t best = 0;
    // A strictly smaller distance is needed to replace the best, so on a tie the earlier entry of
    // kVariantStepCounts wins.
    for (std::size_t at = 1; at < std::size(kVariantStepCounts); ++at) {
        if (std::labs(wanted - static_cast<long>(kVariantStepCounts[at])) <
            std::labs(wanted - static_cast<long>(kVariantStepCounts[best])))
            best = at;
    }
    return kVariantNames[best];
}

// The Varnelo library files, without reading their names.
std::vector<FoundPlugin> FoundFiles() {
    std::vector<FoundPlugin> found;
    // Variant names come in kVariantNames order, and for each the first folder holding the file
    // wins, so each name appears at most once.
    for (const char* name : kVariantNames) {
        for (const std::string& folder : PluginFolders()) {
            const std::string path = folder + "/" + name + kLibraryEnding;
            if (!IsFile(path)) continue;
            found.push_back({name, "", ResolvedPath(path), {}});
            break;
        }
    }
    return found;
}

// The name each library gives a host (code 0), read without initialising
// it, or why it does not load.
void ReadShownNames(std::vector<FoundPlugin>& found) {
    for (FoundPlugin& plugin : found) {
        std::string error;
        // Each library is unloaded when `library` goes out of scope at the end of its iteration;
        // one that loads but gives no info record keeps an empty shownName and no loadProblem.
        const std::unique_ptr<hostkit::PluginLibrary> library =
            hostkit::PluginLibrary::Load(plugin.path, &error);
        if (library == nullptr)
            plugin.loadProblem = WhyNotLoaded(plugin.path, error);
        else if (library->Info() != nullptr)
            plugin.shownName = library->Name();
    }
}

// The plug-ins found, after the error's first line.
std::string FoundList(const std::vector<FoundPlugin>& found) {
    // With nothing found, the folders searched are named instead of a list.
    if (found.empty())
        return "; no plug-ins found next to this program either (" + SearchedFolders() + ")";
    std::string list = "; the plug-ins found:";
    for (const std::string& line : FoundLines(found, "  ")) list += "\n" + line;
    return list;
}

std::string Suggestion(const std::string& argument) {
    const std::string nearest = NearestPluginName(argument);
    return nearest.empty() ? "" : " (did you mean " + nearest + "?)";
}

// `text` in lines of at most `width` bytes, broken at blanks; a word
// longer than that stands on a line of its own.
std::vector<std::string> Wrapped(const std::string& text, std::size_t width) {
    // Starting with one empty line makes empty text give one empty line; with width 10, "aaa bbb
    // cccc" gives "aaa bbb" and "cccc", since 7 + 1 + 4 exceeds 10.
    std::vector<std::string> lines(1);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t blank = std::min(text.find(' ', start), text.size());
        const std::string word = text.substr(start, blank - start);
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width)
            lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        // Past the last word `blank` is the text's size, so `start` passes the end and the loop
        // stops.
        start = blank + 1;
    }
    return lines;
}

std::string Padded(std::string text, std::size_t width) {
    // Padding only lengthens; a longer text is kept whole.
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

}  // namespace

std::optional<std::string> ResolvePluginPath(const std::string& argument, std::string* error) {
    if (!argument.empty() && IsFile(argument)) {
        return NamesFolder(argument) ? argument : "./" + argument;
    }
    // A folder is refused before any name lookup, with every library found listed.
    if (IsFolder(argument)) {
        *error = Bare(argument) + ": a folder, not a plug-in library" + FoundList(FoundPlugins());
        return std::nullopt;
    }
    // The ending is stripped for the file-name match, and no argument means the first variant.
    const std::string name = argument.empty() ? kVariantNames[0] : WithoutSo(argument);
    std::vector<FoundPlugin> found = FoundFiles();
    for (const FoundPlugin& plugin : found) {
        if (plugin.fileName == name) return plugin.path;
    }
    // Shown names are read only now, and compared with the argument as given, blanks included,
    // since names like "Varnelo 8" contain one.
    ReadShownNames(found);
    for (const FoundPlugin& plugin : found) {
        if (!plugin.shownName.empty() && plugin.shownName == argument) return plugin.path;
    }
    if (IsVarneloName(name)) {
        *error = name + kLibraryEnding + " not found next to this program (" + SearchedFolders() +
                 "); build it or give its path";
        // For a Varnelo name the list is added only when something was found, as the first part of
        // the message already names the folders searched.
        if (!found.empty()) *error += FoundList(found);
    } else {
        *error = Quote(argument) + ": no such file, nor a plug-in of that name" +
                 Suggestion(argument) + FoundList(found);
    }
    return std::nullopt;
}

std::vector<FoundPlugin> FoundPlugins() {
    std::vector<FoundPlugin> found = FoundFiles();
    ReadShownNames(found);
    return found;
}

std::vector<FoundPlugin> LibrariesIn(const std::string& folder) {
    std::vector<FoundPlugin> found;
    for (const std::string& path : FilesEndingIn(folder, kLibraryEnding))
        found.push_back({BaseName(path), "", ResolvedPath(path), {}});
    ReadShownNames(found);
    return found;
}

std::vector<std::string> FoundLines(const std::vector<FoundPlugin>& found,
                                    const std::string& indent) {
    // Column widths come from all entries, an empty shown name counting as its quoted form.
    std::size_t fileWidth = 0;
    std::size_t shownWidth = 0;
    for (const FoundPlugin& plugin : found) {
        fileWidth = std::max(fileWidth, plugin.fileName.size());
        shownWidth = std::max(shownWidth, Quote(plugin.shownName).size());
    }
    std::vector<std::string> lines;
    lines.reserve(found.size());
    for (const FoundPlugin& plugin : found) {
        lines.push_back(indent + Padded(plugin.fileName, fileWidth) + "  " +
                        Padded(Quote(plugin.shownName), shownWidth) + "  " +
                        ShownPath(plugin.path));
        // Each reason in lines of 80 columns at most, its further lines
        // indented by two more blanks.
        for (const std::string& reason : plugin.loadProblem) {
            const std::string lead = indent + "    ";
            // The extra two blanks of later lines are taken off the width, so every line fits 80
            // columns: with indent "  " the lead is 6, words wrap at 72, and later lines reach at
            // most 6 + 2 + 72 = 80.
            const std::vector<std::string> parts = Wrapped(reason, 80 - lead.size() - 2);
            for (std::size_t part = 0; part < parts.size(); ++part)
                lines.push_back(lead + (part > 0 ? "  " : "") + parts[part]);
        }
    }
    return lines;
}

std::string SearchedFolders() {
    const std::vector<std::string> folders = PluginFolders();
    // Only the first two folders PluginFoldersNear gives are named.
    return "looked in " + ShownPath(folders[0]) + " and " + ShownPath(folders[1]);
}

std::string NearestPluginName(const std::string& argument) {
    // Blanks left out: "Varnelo 5" is read as "Varnelo5".
    std::string lower = Lower(BaseName(argument));
    lower.erase(std::remove(lower.begin(), lower.end(), ' '), lower.end());
    for (const char* name : kVariantNames) {
        if (Lower(name) == lower) return name;
    }
    std::string byCount = NearestStepCount(lower);
    if (!byCount.empty()) return byCount;
    // The one name at least a letter nearer than every other, two at most.
    std::size_t best = 3;
    std::size_t nearBest = 0;
    std::string nearest;
    for (const char* name : kVariantNames) {
        const std::size_t distance = EditDistance(lower, Lower(name));
        if (distance < best) {
            best = distance;
            nearest = name;
            nearBest = 1;
        } else if (distance == best) {
            ++nearBest;
        }
    }
    return nearBest == 1 ? nearest : "";
}

}  // namespace varnelohost
