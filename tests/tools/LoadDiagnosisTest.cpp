// Why Windows does not load a DLL, as the host tool tells it, over a
// made-up system: DLLs made in memory (PeBuilder.h), found or not, loading
// or failing with the error numbers Windows gives.
#include <gtest/gtest.h>

#include <map>

#include "LoadDiagnosis.h"
#include "PeBuilder.h"

namespace {

using tests::BuildPe;
using tests::PeShape;

// One DLL of the made-up system, by its bare name or its path.
struct FakeDll {
    // The code Windows would give when asked to load this DLL; 0 means it loads. Cases use 126 for
    // a module not found, 127 for a procedure not found and 193 for a bad image.
    std::uint32_t error = 0;           // what loading it answers
    // ReadFile also matches on this value, so a DLL keyed by its bare name can be read back by the
    // path Locate returned for it.
    std::string path;                  // where Windows finds it; "" for nowhere
    std::vector<std::uint8_t> bytes;   // the file
    // Lacking treats any imported function missing from this list as absent. Windows() leaves it
    // empty, so a case that reaches Lacking gives system DLLs their own exports.
    std::vector<std::string> exports;  // for Lacking
};

// Stands in for the real system. Each query is answered from one fixed map keyed by the exact
// string the tool asks with, which is a bare DLL name or, for the plug-in, its full path.
class FakeSystem : public varnelohost::DllSystem {
public:
    explicit FakeSystem(std::map<std::string, FakeDll> dlls) : known(std::move(dlls)) {}

    std::uint32_t TryLoad(const std::string& nameOrPath) override {
        const FakeDll* dll = Find(nameOrPath);
        // A name that is not in the map fails to load, just as a file Windows cannot find would.
        return dll != nullptr ? dll->error : varnelohost::kErrorModuleNotFound;
    }
    std::string ErrorText(std::uint32_t error) override {
        // Texts mimic Windows messages so the expected lines can quote them.
        if (error == 126) return "The specified module could not be found (error 126)";
        if (error == 127) return "The specified procedure could not be found (error 127)";
        // "%1" is left as it stands. The expected lines show the DLL's name in its place, so
        // ExplainDllLoad must substitute it.
        if (error == 193) return "%1 is not a valid Win32 application (error 193)";
        // Every other number falls through to this text with the number appended; for example, 5
        // gives "Access is denied (error 5)".
        return "Access is denied (error " + std::to_string(error) + ")";
    }
    std::string Locate(const std::string& name) override {
        const FakeDll* dll = Find(name);
        // An empty path means Windows finds no such DLL.
        return dll != nullptr ? dll->path : "";
    }
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) override {
        // Walks the map in key order and returns a copy of the first entry whose path or key
        // equals the argument.
        for (const auto& [name, dll] : known) {
            if (dll.path == path || name == path) return dll.bytes;
        }
        return std::nullopt;
    }
    std::vector<std::string> Lacking(const std::string& name,
                                     const std::vector<std::string>& functions) override {
        // An unknown DLL lacks every function asked for. For a known one, only functions outside
        // its export list are returned. For example, Liblo exports only lo_address_new, so asking
        // for {lo_address_new, lo_send_message} returns {lo_send_message}.
        std::vector<std::string> lacking;
        const FakeDll* dll = Find(name);
        for (const std::string& function : functions) {
            if (dll == nullptr ||
                std::find(dll->exports.begin(), dll->exports.end(), function) == dll->exports.end())
                lacking.push_back(function);
        }
        return lacking;
    }

private:
    // Exact, case-sensitive lookup, so "kernel32.dll" would not match "KERNEL32.dll".
    const FakeDll* Find(const std::string& name) const {
        const auto found = known.find(name);
        return found != known.end() ? &found->second : nullptr;
    }
    std::map<std::string, FakeDll> known;
};

const char* const kPlugin = "C:\\VJ\\plugins\\Varnelo8.dll";
const char* const kLiblo = "C:\\VJ\\Arena\\liblo-7.dll";

std::vector<std::uint8_t> DllImporting(std::vector<tests::PeImport> imports,
                                       std::uint16_t machine = 0x8664) {
    // Only the machine and the import list vary here. Cases needing a different PeShape call
    // BuildPe directly.
    return BuildPe({true, machine, true, true, std::move(imports)});
}

// The plug-in as the release builds it against liblo-7.dll.
FakeDll Plugin(std::uint32_t error) {
    // Exports are empty because nothing in the cases asks what the plug-in itself exports.
    return {error,
            kPlugin,
            DllImporting({{"KERNEL32.dll", {"LoadLibraryW"}, {}},
                          {"liblo-7.dll", {"lo_address_new", "lo_send_message"}, {}},
                          {"opengl32.dll", {"glGetString"}, {}}}),
            {}};
}

// One shared path for every system DLL. It loads and imports nothing, so the diagnosis stops when
// it reaches one.
FakeDll Windows() { return {0, "C:\\Windows\\system32\\x.dll", DllImporting({}), {}}; }

// liblo-7.dll as MSYS2 builds it, loading with `error`.
FakeDll Liblo(std::uint32_t error, std::uint16_t machine = 0x8664) {
    // The plug-in imports lo_send_message too, but this build exports only lo_address_new. That
    // gap drives the error 127 case.
    return {error,
            kLiblo,
            DllImporting({{"libwinpthread-1.dll", {"pthread_mutex_lock"}, {}},
                          {"KERNEL32.dll", {"Sleep"}, {}}},
                         machine),
            {"lo_address_new"}};
}

struct Case {
    const char* name;
    std::map<std::string, FakeDll> system;
    // An empty list means ExplainDllLoad must return no lines at all.
    std::vector<std::string> lines;  // each line must begin with its text here
};

TEST(LoadDiagnosis, SaysWhyWindowsDoesNotLoadTheDllAndWhatToDo) {
    // The cases run in this order. In the cycle case, a.dll and b.dll need each other, and the
    // expected text ends at b.dll instead of following the loop back to a.dll.
    const Case cases[] = {
        {"it loads", {{kPlugin, Plugin(0)}}, {}},
        {"liblo-7.dll missing",
         {{kPlugin, Plugin(126)}, {"KERNEL32.dll", Windows()}, {"opengl32.dll", Windows()}},
         {"Windows cannot load it: The specified module could not be found (error 126).",
          "It needs liblo-7.dll, which Windows does not find.",
          "Take the Varnelo zip whose name ends in \"-win64.zip\""}},
        {"liblo-7.dll found, the DLL it needs missing",
         {{kPlugin, Plugin(126)},
          {"KERNEL32.dll", Windows()},
          {"opengl32.dll", Windows()},
          {"liblo-7.dll", Liblo(126)}},
         {"Windows cannot load it: The specified module could not be found (error 126).",
          "It needs liblo-7.dll (C:\\VJ\\Arena\\liblo-7.dll), which needs libwinpthread-1.dll, "
          "which Windows does not find.",
          "Copy libwinpthread-1.dll from where you got liblo-7.dll into the folder that holds it "
          "(C:\\VJ\\Arena)."}},
        {"a 32-bit liblo-7.dll found",
         {{kPlugin, Plugin(126)}, {"KERNEL32.dll", Windows()}, {"liblo-7.dll", Liblo(193, 0x014C)}},
         {"Windows cannot load it: The specified module could not be found (error 126).",
          "It needs liblo-7.dll, and the one Windows finds, C:\\VJ\\Arena\\liblo-7.dll, does not "
          "load either: liblo-7.dll is not a valid Win32 application (error 193); it is built for "
          "32-bit "
          "x86, and 64-bit hosts load only DLLs built for 64-bit x86.",
          "Replace it with a 64-bit build of liblo-7.dll."}},
        {"another DLL missing",
         {{kPlugin, {126, kPlugin, DllImporting({{"libstdc++-6.dll", {"_Znwy"}, {}}}), {}}}},
         {"Windows cannot load it: The specified module could not be found (error 126).",
          "It needs libstdc++-6.dll, which Windows does not find.",
          "Put libstdc++-6.dll beside the host program's .exe"}},
        {"each import loads",
         {{kPlugin, Plugin(126)},
          {"KERNEL32.dll", Windows()},
          {"opengl32.dll", Windows()},
          {"liblo-7.dll", Windows()}},
         {"Windows cannot load it: The specified module could not be found (error 126).",
          "Each DLL it imports loads here"}},
        {"two DLLs that need each other, neither loading",
         {{kPlugin, {126, kPlugin, DllImporting({{"a.dll", {}, {}}}), {}}},
          {"a.dll", {126, "C:\\x\\a.dll", DllImporting({{"b.dll", {}, {}}}), {}}},
          {"b.dll", {126, "C:\\x\\b.dll", DllImporting({{"a.dll", {}, {}}}), {}}}},
         {"Windows cannot load it: The specified module could not be found (error 126).",
          "It needs a.dll (C:\\x\\a.dll), which needs b.dll, and the one Windows finds, "
          "C:\\x\\b.dll, does not load either: The specified module could not be found (error "
          "126)."}},
        {"a function liblo-7.dll lacks",
         {{kPlugin, Plugin(127)},
          {"KERNEL32.dll", {0, "k", DllImporting({}), {"LoadLibraryW"}}},
          {"opengl32.dll", {0, "o", DllImporting({}), {"glGetString"}}},
          {"liblo-7.dll", Liblo(0)}},
         {"Windows cannot load it: The specified procedure could not be found (error 127).",
          "It needs lo_send_message from liblo-7.dll (C:\\VJ\\Arena\\liblo-7.dll), which that "
          "DLL lacks: it is another version than the one the plug-in was built for.",
          "Replace liblo-7.dll with the version the plug-in was built for (LIBLO.txt says "
          "which)."}},
        {"a 32-bit plug-in",
         {{kPlugin, {193, kPlugin, DllImporting({}, 0x014C), {}}}},
         {"Windows cannot load it: Varnelo8.dll is not a valid Win32 application (error 193).",
          "It is not a DLL for 64-bit Windows: it is built for 32-bit x86, and 64-bit hosts load "
          "only DLLs built for 64-bit x86."}},
        {"a program named .dll",
         {{kPlugin, {193, kPlugin, BuildPe({true, 0x8664, false, true, {}}), {}}}},
         {"Windows cannot load it: Varnelo8.dll is not a valid Win32 application (error 193).",
          "It is not a DLL for 64-bit Windows: it is a Windows program, not a DLL."}},
        {"not a Windows file",
         {{kPlugin, {193, kPlugin, std::vector<std::uint8_t>(100, 'x'), {}}}},
         {"Windows cannot load it: Varnelo8.dll is not a valid Win32 application (error 193).",
          "It is not a Windows DLL (no MZ header): unzip the plug-ins again, or take the file out "
          "of the folder."}},
        {"an error without more to say",
         {{kPlugin, {5, kPlugin, DllImporting({}), {}}}},
         {"Windows cannot load it: Access is denied (error 5)."}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // test.system is const, so the constructor receives a copy and each case starts from its
        // own map.
        FakeSystem system(test.system);
        const std::vector<std::string> lines = varnelohost::ExplainDllLoad(kPlugin, system);
        // ASSERT returns from the whole test, so a case with the wrong number of lines also skips
        // every case after it. The printed lines show what came back.
        ASSERT_EQ(lines.size(), test.lines.size()) << ::testing::PrintToString(lines);
        for (std::size_t index = 0; index < lines.size(); ++index)
            EXPECT_EQ(lines[index].rfind(test.lines[index], 0), 0u) << lines[index];
    }
}

}  // namespace
