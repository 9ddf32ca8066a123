#include "LoadDiagnosis.h"

#include <algorithm>
#include <set>

#include "PeImports.h"
#include "Text.h"

namespace varnelohost {

namespace {

// How deep the search for a missing DLL follows the DLLs that the found
// ones need in turn.
constexpr std::size_t kMaxChain = 4;
// At most this many names of lacking functions are shown.
constexpr std::size_t kMaxLackingShown = 3;

// One DLL on the way to the one that fails: its name and where Windows found it.
struct Link {
    std::string name;
    std::string path;
};

// What the search found: the DLL that fails, how it was reached, and why.
struct Culprit {
    std::vector<Link> chain;  // from the plug-in's import to the DLL that fails
    std::string name;         // the DLL that fails
    std::string path;         // where Windows found it; "" when it found none
    std::uint32_t error = 0;  // its own error when found
};

// A Windows path's folder and file name, split at its last separator.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// The system's words for an error about the file `name`, its "%1" (as in
// "%1 is not a valid Win32 application") filled in.
std::string ErrorWords(DllSystem& system, std::uint32_t error, const std::string& name) {
    std::string words = system.ErrorText(error);
    const std::size_t insert = words.find("%1");
    if (insert != std::string::npos) words.replace(insert, 2, name);
    return words;
}

std::optional<PeFile> ReadDll(DllSystem& system, const std::string& path, std::string* problem) {
    const std::optional<std::vector<std::uint8_t>> bytes = system.ReadFile(path);
    if (!bytes) {
        *problem = "the file cannot be read";
        return std::nullopt;
    }
    return ReadPeFile(bytes->data(), bytes->size(), problem);
}

// A file that is no 64-bit x86 DLL, in a sentence; "" for one that is.
std::string WrongKind(const PeFile& file) {
    if (file.machine != kMachineX64)
        return "it is built for " + MachineName(file.machine) +
               ", and 64-bit hosts load only DLLs built for 64-bit x86";
    if (!file.isDll) return "it is a Windows program, not a DLL";
    return "";
}

// The first import of `file` that does not load, following the DLLs that
// are found but fail for want of another; nothing when each loads.
std::optional<Culprit> FindCulprit(DllSystem& system, const PeFile& file, std::vector<Link> chain,
                                   std::set<std::string>* seen) {
    for (const ImportedDll& dll : file.imports) {
        if (!seen->insert(Lower(dll.name)).second) continue;
        const std::uint32_t error = system.TryLoad(dll.name);
        if (error == 0) continue;
        Culprit culprit{chain, dll.name, system.Locate(dll.name), error};
        if (culprit.path.empty() || error != kErrorModuleNotFound || chain.size() + 1 >= kMaxChain)
            return culprit;
        std::string problem;
        const std::optional<PeFile> found = ReadDll(system, culprit.path, &problem);
        if (!found) return culprit;
        chain.push_back({dll.name, culprit.path});
        if (std::optional<Culprit> deeper = FindCulprit(system, *found, chain, seen)) return deeper;
        chain.pop_back();
        return culprit;
    }
    return std::nullopt;
}

// "It needs liblo-7.dll", or "It needs a.dll (C:\x\a.dll), which needs b.dll".
std::string NeedsText(const Culprit& culprit) {
    std::string text = "It needs ";
    for (const Link& link : culprit.chain) text += link.name + " (" + link.path + "), which needs ";
    return text + culprit.name;
}

// What to do about a DLL that Windows does not find.
std::string MissingAdvice(const Culprit& culprit) {
    if (Lower(culprit.name) == "liblo-7.dll")
        return "Take the Varnelo zip whose name ends in \"-win64.zip\" (without "
               "\"-needs-liblo\"): its DLLs carry liblo inside. Or put liblo-7.dll, and the "
               "DLLs it needs in turn, beside the host program's .exe and beside the plug-ins, "
               "as LIBLO.txt describes.";
    if (!culprit.chain.empty()) {
        const Link& needing = culprit.chain.back();
        return "Copy " + culprit.name + " from where you got " + needing.name +
               " into the folder that holds it (" + FolderOf(needing.path) + ").";
    }
    return "Put " + culprit.name +
           " beside the host program's .exe, or take Varnelo's DLLs from its release zip, "
           "which need only DLLs that come with Windows.";
}

std::vector<std::string> ExplainMissing(DllSystem& system, const PeFile& file) {
    std::set<std::string> seen;
    const std::optional<Culprit> culprit = FindCulprit(system, file, {}, &seen);
    if (!culprit)
        return {"Each DLL it imports loads here, so Windows did not say which one it missed."};
    if (culprit->path.empty())
        return {NeedsText(*culprit) + ", which Windows does not find.", MissingAdvice(*culprit)};
    const std::string line =
        NeedsText(*culprit) + ", and the one Windows finds, " + culprit->path +
        ", does not load either: " + ErrorWords(system, culprit->error, culprit->name);
    std::string problem;
    const std::optional<PeFile> found = ReadDll(system, culprit->path, &problem);
    const std::string kind = found ? WrongKind(*found) : "";
    if (kind.empty()) return {line + "."};
    return {line + "; " + kind + ".", "Replace it with a 64-bit build of " + culprit->name + "."};
}

// The functions imported from a DLL that loads but lacks them.
std::vector<std::string> ExplainLacking(DllSystem& system, const PeFile& file) {
    for (const ImportedDll& dll : file.imports) {
        if (system.TryLoad(dll.name) != 0) continue;
        const std::vector<std::string> lacking = system.Lacking(dll.name, dll.functions);
        if (lacking.empty()) continue;
        std::string names;
        for (std::size_t index = 0; index < std::min(lacking.size(), kMaxLackingShown); ++index)
            names += (index > 0 ? ", " : "") + lacking[index];
        if (lacking.size() > kMaxLackingShown)
            names += " and " + std::to_string(lacking.size() - kMaxLackingShown) + " more";
        const std::string where = system.Locate(dll.name);
        return {"It needs " + names + " from " + dll.name +
                    (where.empty() ? "" : " (" + where + ")") +
                    ", which that DLL lacks: it is another version than the one the plug-in "
                    "was built for.",
                "Replace " + dll.name + " with the version the plug-in was built for" +
                    (Lower(dll.name) == "liblo-7.dll" ? " (LIBLO.txt says which)." : ".")};
    }
    return {};
}

}  // namespace

std::vector<std::string> ExplainDllLoad(const std::string& path, DllSystem& system) {
    const std::uint32_t error = system.TryLoad(path);
    if (error == 0) return {};
    std::vector<std::string> lines = {
        "Windows cannot load it: " + ErrorWords(system, error, NameOf(path)) + "."};
    std::string problem;
    const std::optional<PeFile> file = ReadDll(system, path, &problem);
    if (!file) {
        lines.push_back("It is not a Windows DLL (" + problem +
                        "): unzip the plug-ins again, or take the file out of the folder.");
        return lines;
    }
    const std::string kind = WrongKind(*file);
    if (!kind.empty()) {
        lines.push_back("It is not a DLL for 64-bit Windows: " + kind + ".");
        return lines;
    }
    std::vector<std::string> more;
    if (error == kErrorModuleNotFound) more = ExplainMissing(system, *file);
    if (error == kErrorProcedureNotFound) more = ExplainLacking(system, *file);
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

}  // namespace varnelohost
