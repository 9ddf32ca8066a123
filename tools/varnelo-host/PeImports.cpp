/*
 * Reads a Windows PE file's machine, DLL flag and import table from a byte buffer, one reader per
 * call. ReadHeaders finds the PE signature through e_lfanew and reads the COFF fields,
 * ReadImportDirectory tells PE32 from PE32+ and takes the import table's address, and ReadSections
 * records where each section lies. Only then can ReadImports and ReadFunctions turn relative
 * virtual addresses into file offsets through Locate, which searches those sections. A failing
 * step stores its reason in `problem` and returns false at once, and Read hands that reason back.
 */
#include "PeImports.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace varnelohost {

namespace {

// Bounds on what a sound file holds, so that a damaged one ends the reading
// early instead of making it run through the whole file.
constexpr std::size_t kMaxDlls = 4096;
constexpr std::size_t kMaxFunctionsPerDll = 65536;
constexpr std::size_t kMaxNameBytes = 4096;

// Offsets and sizes of the format, in bytes.
constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kNewHeaderOffsetAt = 0x3C;  // e_lfanew
constexpr std::size_t kCoffHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kImportDescriptorSize = 20;
constexpr std::uint16_t kCharacteristicDll = 0x2000;
constexpr std::uint16_t kMagicPe32 = 0x10B;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;
constexpr std::size_t kImportDirectory = 1;  // the data directory of the import table

// A section's place in memory (relative virtual addresses) and in the file.
struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

// Holds the buffer, the sections, the `wide` flag and the failure reason across the steps of one
// Read, so each reader serves a single file.
class PeReader {
public:
    PeReader(const std::uint8_t* bytes, std::size_t byteCount) : data(bytes), size(byteCount) {}

    // ReadHeaders fills `importTable` and the sections before ReadImports runs, and the `||` skips
    // ReadImports when the headers fail.
    std::optional<PeFile> Read(std::string* error) {
        PeFile file;
        std::uint32_t importTable = 0;
        if (!ReadHeaders(&file, &importTable) || !ReadImports(importTable, &file.imports)) {
            *error = problem;
            return std::nullopt;
        }
        return file;
    }

private:
    // Returns false so callers can end with `return Fail(...)`; since every failure returns at
    // once, `problem` holds the one reason that ended the reading.
    bool Fail(const std::string& reason) {
        problem = reason;
        return false;
    }

    // Little-endian numbers at a file offset; false when they pass the end.
    template <typename Number>
    bool Get(std::size_t offset, Number* value) const {
        // Compares the room left after `offset` rather than adding to it, so a huge offset cannot
        // wrap around: size 64, offset 0x3C and 4 bytes gives 64 - 60 = 4, which fits.
        if (offset > size || size - offset < sizeof(Number)) return false;
        Number read = 0;
        for (std::size_t byte = 0; byte < sizeof(Number); ++byte)
            read = static_cast<Number>(read | (Number{data[offset + byte]} << (8 * byte)));
        *value = read;
        return true;
    }

    // The file offset of a relative virtual address inside a section's
    // bytes in the file, and how many of those bytes follow it.
    bool Locate(std::uint32_t address, std::size_t* offset, std::size_t* available) const {
        // The first section whose bytes in the file hold the address wins. With virtualAddress
        // 0x1000, rawSize 0x200 and rawOffset 0x400, address 0x1050 gives offset 0x450 and, in a
        // large enough file, 0x600 - 0x450 = 0x1B0 bytes available; an address past rawSize is not
        // found.
        for (const Section& section : sections) {
            if (address < section.virtualAddress) continue;
            const std::uint32_t into = address - section.virtualAddress;
            if (into >= section.rawSize || section.rawOffset > size) continue;
            const std::size_t end = std::min<std::size_t>(
                size, std::size_t{section.rawOffset} + std::size_t{section.rawSize});
            // Skips a section whose bytes the end of the file cuts off before the address.
            if (std::size_t{section.rawOffset} + into >= end) continue;
            *offset = std::size_t{section.rawOffset} + into;
            *available = end - *offset;
            return true;
        }
        return false;
    }

    // The zero-terminated text at a relative virtual address.
    bool Text(std::uint32_t address, std::string* text) const {
        std::size_t offset = 0;
        std::size_t available = 0;
        if (!Locate(address, &offset, &available)) return false;
        // A name gets no more than kMaxNameBytes and never runs past the section; without a zero
        // in that span the reading fails rather than keeping a cut name.
        const std::size_t most = std::min(available, kMaxNameBytes);
        const void* zero = std::memchr(data + offset, 0, most);
        if (zero == nullptr) return false;
        text->assign(
            reinterpret_cast<const char*>(data + offset),
            static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - (data + offset)));
        return true;
    }

    bool ReadHeaders(PeFile* file, std::uint32_t* importTable) {
        std::uint32_t newHeader = 0;
        if (size < kDosHeaderSize || data[0] != 'M' || data[1] != 'Z') return Fail("no MZ header");
        // The result goes unchecked because a size of at least 64 already covers offset 0x3C plus
        // four bytes.
        Get(kNewHeaderOffsetAt, &newHeader);
        std::uint32_t signature = 0;
        if (!Get(newHeader, &signature) || signature != 0x00004550) return Fail("no PE header");
        // The COFF header follows the four-byte signature: section count at +2, optional header
        // size at +16, characteristics at +18.
        const std::size_t coff = std::size_t{newHeader} + 4;
        std::uint16_t sectionCount = 0;
        std::uint16_t optionalSize = 0;
        std::uint16_t characteristics = 0;
        if (!Get(coff, &file->machine) || !Get(coff + 2, &sectionCount) ||
            !Get(coff + 16, &optionalSize) || !Get(coff + 18, &characteristics))
            return Fail("the PE header is cut short");
        file->isDll = (characteristics & kCharacteristicDll) != 0;
        const std::size_t optional = coff + kCoffHeaderSize;
        if (!ReadImportDirectory(optional, optionalSize, importTable)) return false;
        // The section table starts right after the optional header, at the size the header itself
        // declares.
        return ReadSections(optional + optionalSize, sectionCount);
    }

    // The import table's address from the optional header's data
    // directories; 0 when the file has none.
    bool ReadImportDirectory(std::size_t optional, std::uint16_t optionalSize,
                             std::uint32_t* importTable) {
        std::uint16_t magic = 0;
        if (!Get(optional, &magic)) return Fail("the PE header is cut short");
        if (magic != kMagicPe32Plus && magic != kMagicPe32)
            return Fail("an optional header of unknown kind");
        wide = magic == kMagicPe32Plus;
        // The data directory count sits at 92 in PE32 and at 108 in PE32+, whose fields before it
        // are wider; entries of 8 bytes follow, so the import entry, number 1, is at 104 or 120.
        const std::size_t countAt = wide ? 108 : 92;
        std::uint32_t directoryCount = 0;
        if (optionalSize < countAt + 4 || !Get(optional + countAt, &directoryCount))
            return Fail("the optional header is cut short");
        *importTable = 0;
        const std::size_t entry = countAt + 4 + 8 * kImportDirectory;
        // Too few directories, or an optional header too short to hold the entry, means no import
        // table, which is not an error.
        if (directoryCount <= kImportDirectory || optionalSize < entry + 8) return true;
        if (!Get(optional + entry, importTable)) return Fail("the optional header is cut short");
        return true;
    }

    bool ReadSections(std::size_t table, std::uint16_t count) {
        for (std::size_t index = 0; index < count; ++index) {
            // Each 40-byte header has the virtual address at +12, the raw size at +16 and the raw
            // offset at +20.
            const std::size_t header = table + index * kSectionHeaderSize;
            Section section;
            if (!Get(header + 12, &section.virtualAddress) || !Get(header + 16, &section.rawSize) ||
                !Get(header + 20, &section.rawOffset))
                return Fail("the section table is cut short");
            sections.push_back(section);
        }
        return true;
    }

    bool ReadImports(std::uint32_t table, std::vector<ImportedDll>* imports) {
        // An address of 0 means no imports; the file reads fine with an empty list.
        if (table == 0) return true;
        std::size_t offset = 0;
        std::size_t available = 0;
        if (!Locate(table, &offset, &available))
            return Fail("the import table lies outside the file");
        for (std::size_t index = 0;; ++index) {
            // kMaxDlls bounds the walk, so a table without its zero descriptor fails instead of
            // running on.
            if (index >= kMaxDlls) return Fail("the import table has no end");
            const std::size_t descriptor = index * kImportDescriptorSize;
            // This check against `available` keeps the three unchecked reads below inside the
            // section: lookup table at +0, name at +12, address table at +16.
            if (available < descriptor + kImportDescriptorSize)
                return Fail("the import table is cut short");
            std::uint32_t lookup = 0;
            std::uint32_t name = 0;
            std::uint32_t addresses = 0;
            Get(offset + descriptor, &lookup);
            Get(offset + descriptor + 12, &name);
            Get(offset + descriptor + 16, &addresses);
            // An all-zero descriptor ends the table.
            if (lookup == 0 && name == 0 && addresses == 0) return true;
            ImportedDll dll;
            if (!Text(name, &dll.name))
                return Fail("an imported DLL's name is not within the file");
            // Older linkers leave the lookup table out: the address table
            // holds the same entries until the DLL is bound.
            if (!ReadFunctions(lookup != 0 ? lookup : addresses, &dll.functions)) return false;
            imports->push_back(std::move(dll));
        }
    }

    // The names of a lookup table, up to its zero entry.
    bool ReadFunctions(std::uint32_t table, std::vector<std::string>* functions) {
        const std::size_t entrySize = wide ? 8 : 4;
        std::size_t offset = 0;
        std::size_t available = 0;
        if (!Locate(table, &offset, &available))
            return Fail("an import lookup table lies outside the file");
        for (std::size_t index = 0;; ++index) {
            if (index >= kMaxFunctionsPerDll) return Fail("an import lookup table has no end");
            // Like the descriptors, each entry is checked against the section's bytes before the
            // unchecked read.
            if (available < (index + 1) * entrySize)
                return Fail("an import lookup table is cut short");
            std::uint64_t entry = 0;
            if (wide) {
                Get(offset + index * entrySize, &entry);
            } else {
                std::uint32_t narrow = 0;
                Get(offset + index * entrySize, &narrow);
                entry = narrow;
            }
            if (entry == 0) return true;
            // The top bit of an entry, bit 63 in PE32+ and bit 31 in PE32, marks an import by
            // ordinal, which has no name and is skipped.
            const std::uint64_t byOrdinal = wide ? std::uint64_t{1} << 63 : std::uint64_t{1} << 31;
            if ((entry & byOrdinal) != 0) continue;
            std::string function;
            // A hint of two bytes, then the name.
            const auto hint = static_cast<std::uint32_t>(entry & 0x7FFFFFFF);
            if (hint > UINT32_MAX - 2 || !Text(hint + 2, &function))
                return Fail("an imported function's name is not within the file");
            functions->push_back(std::move(function));
        }
    }

    const std::uint8_t* data;
    std::size_t size;
    bool wide = false;  // PE32+, a 64-bit file: lookup entries of 8 bytes, not 4
    // Filled by ReadSections and searched, in table order, by Locate.
    std::vector<Section> sections;
    std::string problem;
};

}  // namespace

// A fresh reader per call; `error` is written only when the result is empty.
std::optional<PeFile> ReadPeFile(const std::uint8_t* data, std::size_t size, std::string* error) {
    return PeReader(data, size).Read(error);
}

std::string MachineName(std::uint16_t machine) {
    switch (machine) {
    case kMachineX64: return "64-bit x86";
    case kMachineX86: return "32-bit x86";
    case kMachineArm64: return "64-bit ARM";
    default: {
        char text[24];
        // An unknown machine prints as four uppercase hex digits: 0x1C4 gives "machine 0x01C4",
        // which fits in 24 bytes.
        std::snprintf(text, sizeof text, "machine 0x%04X", static_cast<unsigned>(machine));
        return text;
    }
    }
}

}  // namespace varnelohost
