// The import reader over small DLLs made in memory (PeBuilder.h): what a
// sound file imports, in 64-bit and 32-bit form, and any damage refused
// with a reason, never read past the file's end.
#include <gtest/gtest.h>

#include "PeBuilder.h"
#include "PeImports.h"

// Compared and printed where GoogleTest looks for them, beside the type.
namespace varnelohost {

bool operator==(const ImportedDll& left, const ImportedDll& right) {
    return left.name == right.name && left.functions == right.functions;
}

void PrintTo(const ImportedDll& dll, std::ostream* out) {
    *out << dll.name << " {";
    for (const std::string& function : dll.functions) *out << " " << function;
    *out << " }";
}

}  // namespace varnelohost

namespace {

using tests::BuildPe;
using tests::PeLayout;
using tests::PeShape;
using varnelohost::ImportedDll;
using varnelohost::PeFile;
using varnelohost::ReadPeFile;

std::optional<PeFile> Read(const std::vector<std::uint8_t>& bytes, std::string* error) {
    // A copy of exactly this size, so that a sanitizer sees a read past its end.
    const std::vector<std::uint8_t> copy(bytes);
    return ReadPeFile(copy.data(), copy.size(), error);
}

TEST(PeImports, ReadsTheMachineTheDllFlagAndEveryImportByNameInOrder) {
    const std::vector<tests::PeImport> imports = {
        {"liblo-7.dll", {"lo_address_new", "lo_send_message"}, {}},
        {"KERNEL32.dll", {"LoadLibraryW"}, {17, 2}},  // by ordinal: left out
        {"opengl32.dll", {}, {}},
    };
    const std::vector<ImportedDll> expected = {
        {"liblo-7.dll", {"lo_address_new", "lo_send_message"}},
        {"KERNEL32.dll", {"LoadLibraryW"}},
        {"opengl32.dll", {}},
    };
    const struct {
        const char* name;
        PeShape shape;
        std::uint16_t machine;
        bool dll;
    } cases[] = {
        {"64-bit DLL", {true, 0x8664, true, true, imports}, 0x8664, true},
        {"32-bit DLL, 4-byte entries", {false, 0x014C, true, true, imports}, 0x014C, true},
        {"program, not a DLL", {true, 0x8664, false, true, imports}, 0x8664, false},
        {"no lookup tables", {true, 0x8664, true, false, imports}, 0x8664, true},
        {"ARM64 DLL", {true, 0xAA64, true, true, imports}, 0xAA64, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::string error;
        const std::optional<PeFile> file = Read(BuildPe(test.shape), &error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->machine, test.machine);
        EXPECT_EQ(file->isDll, test.dll);
        EXPECT_EQ(file->imports, expected);
    }
}

TEST(PeImports, AFileWithoutAnImportTableImportsNothing) {
    std::string error;
    const std::optional<PeFile> file = Read(BuildPe({}), &error);
    ASSERT_TRUE(file) << error;
    EXPECT_TRUE(file->imports.empty());
}

// One change to a sound file and the reason it is refused for.
struct Damage {
    const char* name;
    void (*apply)(std::vector<std::uint8_t>& bytes, const PeLayout& at);
    const char* reason;
};

const Damage kDamages[] = {
    {"cut within the MS-DOS header", [](auto& bytes, auto&) { bytes.resize(40); }, "no MZ header"},
    {"a text file", [](auto& bytes, auto&) { bytes.assign(200, 'x'); }, "no MZ header"},
    {"the PE header beyond the end",
     [](auto& bytes, auto&) { tests::Put32(bytes, 0x3C, 0xFFFFFFF0); }, "no PE header"},
    {"an MS-DOS program", [](auto& bytes, auto& at) { bytes[at.newHeader] = 'X'; }, "no PE header"},
    {"an optional header of unknown kind",
     [](auto& bytes, auto& at) { tests::Put16(bytes, at.optionalHeader, 0x107); }, "unknown kind"},
    {"more sections than the file holds",
     [](auto& bytes, auto& at) { tests::Put16(bytes, at.newHeader + 6, 0xFFFF); },
     "section table is cut short"},
    {"the import table in no section",
     [](auto& bytes, auto& at) { tests::Put32(bytes, at.importDirectory, 0x90000); },
     "import table lies outside the file"},
    {"the section's bytes beyond the end",
     [](auto& bytes, auto& at) { tests::Put32(bytes, at.sectionHeader + 20, 0x7FFFFFF0); },
     "import table lies outside the file"},
    {"the file cut within the import table",
     [](auto& bytes, auto& at) { bytes.resize(at.sectionData + 10); }, "import table is cut short"},
    {"a DLL name without its terminator at the section's end",
     [](auto& bytes, auto& at) {
         std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at.firstDllName), bytes.end(), 'a');
     },
     "name"},
    {"a DLL name's address in no section",
     [](auto& bytes, auto& at) { tests::Put32(bytes, at.sectionData + 12, 0x7FFF0000); },
     "DLL's name"},
    {"a lookup table's address in no section",
     [](auto& bytes, auto& at) { tests::Put32(bytes, at.sectionData, 0x10); }, "lookup table"},
};

TEST(PeImports, RefusesDamagedFilesWithTheirReason) {
    PeLayout layout;
    const std::vector<std::uint8_t> sound =
        BuildPe({true, 0x8664, true, true, {{"liblo-7.dll", {"lo_send_message"}, {}}}}, &layout);
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        std::vector<std::uint8_t> bytes = sound;
        damage.apply(bytes, layout);
        std::string error;
        EXPECT_FALSE(Read(bytes, &error));
        EXPECT_NE(error.find(damage.reason), std::string::npos) << error;
    }
}

// Every prefix of a sound file, as a file cut short anywhere: refused
// with a reason, or read whole when the cut leaves the import table and
// its names (only padding lost); never read beyond its end (a sanitizer
// build sees each byte past it).
TEST(PeImports, EveryCutOfASoundFileIsReadWholeOrRefusedWithinItsBytes) {
    for (const bool pe32Plus : {true, false}) {
        SCOPED_TRACE(pe32Plus ? "64-bit" : "32-bit");
        const std::vector<std::uint8_t> sound = BuildPe(
            {pe32Plus, 0x8664, true, true, {{"a.dll", {"f", "g"}, {3}}, {"b.dll", {"h"}, {}}}});
        std::string error;
        const std::optional<PeFile> whole = Read(sound, &error);
        ASSERT_TRUE(whole) << error;
        for (std::size_t size = 0; size < sound.size(); ++size) {
            error.clear();
            const std::optional<PeFile> file =
                Read(std::vector<std::uint8_t>(sound.begin(), sound.begin() + size), &error);
            if (file)
                EXPECT_EQ(file->imports, whole->imports) << size;
            else
                EXPECT_FALSE(error.empty()) << size;
        }
    }
}

TEST(PeImports, NamesTheMachine) {
    EXPECT_EQ(varnelohost::MachineName(0x8664), "64-bit x86");
    EXPECT_EQ(varnelohost::MachineName(0x014C), "32-bit x86");
    EXPECT_EQ(varnelohost::MachineName(0xAA64), "64-bit ARM");
    EXPECT_EQ(varnelohost::MachineName(0x01C4), "machine 0x01C4");
}

}  // namespace
