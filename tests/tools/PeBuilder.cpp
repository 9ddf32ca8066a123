/*
 * Builds a small PE file in memory. SectionWriter lays out the one section's bytes first, giving
 * each piece its relative virtual address from 0x1000: the import descriptors, the DLL names, then
 * for each DLL its lookup and address tables and hint/name entries. BuildPe then writes the MS-DOS
 * and PE headers, the import data directory and a section header named .idata, and copies the
 * section to file offset 0x200. Every field left unwritten stays zero. The layout it can return
 * gives file offsets that tests overwrite to damage the file.
 */
#include "PeBuilder.h"

namespace tests {

namespace {

// File offset of the PE signature; the MS-DOS header stores it at 0x3C.
constexpr std::size_t kNewHeader = 0x80;
// The headers must end before this offset. With PE32+, the section header starts at 0x80 + 24 +
// 240 = 0x188 and its 40 bytes end at 0x1B0.
constexpr std::size_t kSectionFileOffset = 0x200;
// An address A in the section lies at file offset A - 0x1000 + 0x200.
constexpr std::uint32_t kSectionAddress = 0x1000;

// Writes least significant byte first; `at` must leave room for eight bytes.
void Put64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
    for (std::size_t byte = 0; byte < 8; ++byte)
        bytes[at + byte] = static_cast<std::uint8_t>(value >> (8 * byte));
}

// The section's contents, built at its relative virtual address.
class SectionWriter {
public:
    // Appends a zeroed block and returns its address; blocks follow each other directly. For
    // example, a first Reserve(40) returns 0x1000 and the next block starts at 0x1028.
    std::uint32_t Reserve(std::size_t size) {
        const auto at = static_cast<std::uint32_t>(kSectionAddress + data.size());
        data.resize(data.size() + size, 0);
        return at;
    }
    // Reserves `before` zero bytes, the text and a terminating zero, which the zero fill provides.
    // It returns the address of the first reserved byte, so a hint/name entry's address points at
    // its two-byte hint.
    std::uint32_t Text(const std::string& text, std::size_t before = 0) {
        const std::uint32_t at = Reserve(before + text.size() + 1);
        for (std::size_t index = 0; index < text.size(); ++index)
            data[at - kSectionAddress + before + index] = static_cast<std::uint8_t>(text[index]);
        // Pads to an even size, which keeps every following entry at an even address: "a.dll"
        // takes 6 bytes and needs no pad, "f" with a hint takes 4.
        if (data.size() % 2 != 0) data.push_back(0);
        return at;
    }
    // The index into `data` is the address minus kSectionAddress.
    std::vector<std::uint8_t> data;
};

}  // namespace

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    Put16(bytes, at, static_cast<std::uint16_t>(value));
    Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// The tables are built first, so every address is known before the headers that point at it are
// written.
std::vector<std::uint8_t> BuildPe(const PeShape& shape, PeLayout* layout) {
    const std::size_t entrySize = shape.pe32Plus ? 8 : 4;
    // The top bit of an entry marks an import by ordinal, and the ordinal sits in the low bits.
    const std::uint64_t byOrdinal = shape.pe32Plus ? std::uint64_t{1} << 63 : 1u << 31;
    SectionWriter section;
    // One 20-byte descriptor per DLL, plus an all-zero one that ends the list. They come first, so
    // they start at the section's first byte.
    const std::uint32_t descriptors = section.Reserve(20 * (shape.imports.size() + 1));
    std::vector<std::uint32_t> dllNames;
    for (const PeImport& import : shape.imports) dllNames.push_back(section.Text(import.dll));
    for (std::size_t index = 0; index < shape.imports.size(); ++index) {
        const PeImport& import = shape.imports[index];
        // Each table ends with an entry that Reserve leaves zero.
        const std::size_t entries = import.functions.size() + import.ordinals.size() + 1;
        // The lookup and address tables get identical contents, as an unbound file has them.
        const std::uint32_t lookup = section.Reserve(entries * entrySize);
        const std::uint32_t addresses = section.Reserve(entries * entrySize);
        std::vector<std::uint64_t> values;
        for (const std::string& function : import.functions)
            values.push_back(section.Text(function, 2));  // a hint of two bytes first
        for (const std::uint16_t ordinal : import.ordinals) values.push_back(byOrdinal | ordinal);
        for (std::size_t entry = 0; entry < values.size(); ++entry) {
            for (const std::uint32_t table : {lookup, addresses}) {
                const std::size_t at = table - kSectionAddress + entry * entrySize;
                if (shape.pe32Plus)
                    Put64(section.data, at, values[entry]);
                else
                    Put32(section.data, at, static_cast<std::uint32_t>(values[entry]));
            }
        }
        // Descriptor fields used: the lookup table at +0 (0 when `lookupTables` is false, so only
        // the address table names the imports), the name at +12, the address table at +16.
        const std::size_t descriptor = descriptors - kSectionAddress + 20 * index;
        Put32(section.data, descriptor, shape.lookupTables ? lookup : 0);
        Put32(section.data, descriptor + 12, dllNames[index]);
        Put32(section.data, descriptor + 16, addresses);
    }

    // Both sizes end with 16 directories of 8 bytes, so the directories begin 240 - 128 = 112 or
    // 224 - 128 = 96 bytes into the optional header.
    const std::size_t optionalSize = shape.pe32Plus ? 240 : 224;
    // The optional header follows the 4-byte signature and the 20-byte file header.
    const std::size_t optional = kNewHeader + 4 + 20;
    const std::size_t directories = optional + (shape.pe32Plus ? 112 : 96);
    const std::size_t sectionHeader = optional + optionalSize;
    // The file is the headers' 0x200 bytes plus the section's contents.
    std::vector<std::uint8_t> bytes(kSectionFileOffset + section.data.size(), 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    Put32(bytes, 0x3C, kNewHeader);
    Put32(bytes, kNewHeader, 0x00004550);  // "PE\0\0"
    Put16(bytes, kNewHeader + 4, shape.machine);
    Put16(bytes, kNewHeader + 6, 1);  // one section
    Put16(bytes, kNewHeader + 20, static_cast<std::uint16_t>(optionalSize));
    // 0x0002 marks an executable image, and 0x2000 adds the DLL flag.
    Put16(bytes, kNewHeader + 22, static_cast<std::uint16_t>(0x0002 | (shape.dll ? 0x2000 : 0)));
    Put16(bytes, optional, shape.pe32Plus ? 0x20B : 0x10B);
    Put32(bytes, directories - 4, 16);  // the number of data directories
    if (!shape.imports.empty()) {
        // The import table is the second directory, at +8: its address, then a size that counts
        // the terminating descriptor. With no imports, both stay zero.
        Put32(bytes, directories + 8, descriptors);
        Put32(bytes, directories + 12, static_cast<std::uint32_t>(20 * (shape.imports.size() + 1)));
    }
    // The name field holds 8 bytes; the six characters are copied without the terminator and the
    // rest stays zero.
    const char name[] = ".idata";
    for (std::size_t index = 0; index < sizeof name - 1; ++index)
        bytes[sectionHeader + index] = static_cast<std::uint8_t>(name[index]);
    Put32(bytes, sectionHeader + 8, static_cast<std::uint32_t>(section.data.size()));
    Put32(bytes, sectionHeader + 12, kSectionAddress);
    Put32(bytes, sectionHeader + 16, static_cast<std::uint32_t>(section.data.size()));
    Put32(bytes, sectionHeader + 20, kSectionFileOffset);
    std::copy(section.data.begin(), section.data.end(), bytes.begin() + kSectionFileOffset);
    // The first DLL name's address becomes a file offset. With one import, the two descriptors
    // take 0x1000 to 0x1027, so the name sits at address 0x1028, which is file offset 0x228.
    if (layout != nullptr) {
        *layout = {kNewHeader,
                   optional,
                   directories + 8,
                   sectionHeader,
                   kSectionFileOffset,
                   dllNames.empty() ? 0 : kSectionFileOffset + dllNames[0] - kSectionAddress};
    }
    return bytes;
}

}  // namespace tests
