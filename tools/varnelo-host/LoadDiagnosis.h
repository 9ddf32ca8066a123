// Why Windows does not load a plug-in DLL, in the words of the person who
// installed it: the system's error and, for a DLL that Windows cannot find
// or that lacks a function, which DLL that is and what to do about it. The
// reasoning is here and runs anywhere; it asks the system through a
// DllSystem, which LoadDiagnosisWindows.cpp implements over the Windows
// loader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnelohost {

// The loader's error numbers that the explanation goes into.
constexpr std::uint32_t kErrorModuleNotFound = 126;
constexpr std::uint32_t kErrorProcedureNotFound = 127;
constexpr std::uint32_t kErrorBadExeFormat = 193;

class DllSystem {
public:
    virtual ~DllSystem() = default;
    // Loads a DLL, by its path or, for a bare name, from where Windows
    // looks for the DLLs that a plug-in of this process imports, and
    // unloads it again: 0 when it loaded, else the error number.
    virtual std::uint32_t TryLoad(const std::string& nameOrPath) = 0;
    // The system's words for an error number, with the number: "The
    // specified module could not be found (error 126)".
    virtual std::string ErrorText(std::uint32_t error) = 0;
    // The file Windows takes for a bare DLL name, found without loading
    // the DLLs that it needs in turn; "" when there is none.
    virtual std::string Locate(const std::string& name) = 0;
    // A file's bytes; nothing when it cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) = 0;
    // Of `functions`, those that the DLL `name`, which loads, does not export.
    virtual std::vector<std::string> Lacking(const std::string& name,
                                             const std::vector<std::string>& functions) = 0;
};

// Nothing when the DLL at `path` loads; otherwise lines that say why it
// does not and what to do, each a sentence or two without a line break.
std::vector<std::string> ExplainDllLoad(const std::string& path, DllSystem& system);

// Why the plug-in library at `path` does not load, a sentence or two a
// line, for the list of plug-ins and the error; `loaderError` is the host
// kit's one-line reason. Linux (LoadDiagnosisLinux.cpp): that reason.
// Windows (LoadDiagnosisWindows.cpp): ExplainDllLoad over the Windows
// loader; the reason when the DLL loads after all (it lacks plugMain).
std::vector<std::string> WhyNotLoaded(const std::string& path, const std::string& loaderError);

}  // namespace varnelohost
