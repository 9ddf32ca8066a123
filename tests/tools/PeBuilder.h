// Small Windows DLLs made in memory, laid out as a linker lays them out:
// an MS-DOS header, the PE header, an optional header with its 16 data
// directories, and one section that holds the import table, its lookup
// and address tables, and the names. For the import reader and the load
// diagnosis, which read such files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tests {

struct PeImport {
    std::string dll;
    std::vector<std::string> functions;   // imported by name
    std::vector<std::uint16_t> ordinals;  // imported by ordinal, after the names
};

struct PeShape {
    bool pe32Plus = true;            // 64-bit: 8-byte lookup entries
    std::uint16_t machine = 0x8664;  // x86-64
    bool dll = true;
    bool lookupTables = true;       // false: the descriptors name the address tables only
    std::vector<PeImport> imports;  // none: no import table at all
};

// Where the builder put things, as file offsets, for tests that damage them.
struct PeLayout {
    std::size_t newHeader = 0;  // "PE\0\0"
    std::size_t optionalHeader = 0;
    std::size_t importDirectory = 0;  // the import table's data directory entry
    std::size_t sectionHeader = 0;
    std::size_t sectionData = 0;  // the import descriptors begin here
    std::size_t firstDllName = 0;
};

std::vector<std::uint8_t> BuildPe(const PeShape& shape, PeLayout* layout = nullptr);

// Little-endian writes into a built file.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value);
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);

}  // namespace tests
