// What a Windows DLL or program needs from other DLLs, read from the bytes
// of its file: the machine it was built for and the names in its import
// table. Reads any file, however damaged, without reading past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnelohost {

// One DLL of the import table, in table order.
struct ImportedDll {
    std::string name;                    // as written in the file: "liblo-7.dll"
    std::vector<std::string> functions;  // imported by name; those by ordinal left out
};

struct PeFile {
    std::uint16_t machine = 0;  // the COFF machine: kMachineX64, kMachineX86, ...
    bool isDll = false;         // the DLL flag of the COFF characteristics
    std::vector<ImportedDll> imports;
};

constexpr std::uint16_t kMachineX86 = 0x014C;
constexpr std::uint16_t kMachineX64 = 0x8664;
constexpr std::uint16_t kMachineArm64 = 0xAA64;

// The file's machine, DLL flag and import table. Nothing, with a reason
// a person reads ("no MZ header", "the import table lies outside the
// file"), when the bytes are not a PE file or its import table cannot be
// read whole.
std::optional<PeFile> ReadPeFile(const std::uint8_t* data, std::size_t size, std::string* error);

// "64-bit x86", "32-bit x86", "64-bit ARM" or "machine 0x1C4".
std::string MachineName(std::uint16_t machine);

}  // namespace varnelohost
