#include "ImportTable.h"

#include <windows.h>

#include <cstdint>

namespace tests {

namespace {

// The import descriptors of a loaded image, ended by one whose Name is 0;
// null when the image imports nothing.
const IMAGE_IMPORT_DESCRIPTOR* ImportDescriptors(const std::uint8_t* image) {
    const auto* dosHeader = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* ntHeaders = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dosHeader->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        ntHeaders->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return nullptr;
    return reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image + imports.VirtualAddress);
}

// Writes `replacement` into one address-table entry, which the loader
// leaves read-only.
void Overwrite(ULONGLONG* entry, void* replacement) {
    DWORD protection = 0;
    VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection);
    *entry = reinterpret_cast<ULONGLONG>(replacement);
    VirtualProtect(entry, sizeof *entry, protection, &protection);
}

}  // namespace

// The loader has bound each address-table entry to the exporting DLL's
// function, so the entries are found by that address: whether the table
// also lists names does not matter.
void* RedirectImport(void* module, const char* dll, const char* function, void* replacement) {
    const HMODULE exporter = GetModuleHandleA(dll);
    const FARPROC imported = exporter != nullptr ? GetProcAddress(exporter, function) : nullptr;
    auto* const image = static_cast<std::uint8_t*>(module);
    const IMAGE_IMPORT_DESCRIPTOR* descriptor =
        image != nullptr ? ImportDescriptors(image) : nullptr;
    if (imported == nullptr || descriptor == nullptr) return nullptr;
    const auto importedAddress = reinterpret_cast<ULONGLONG>(imported);
    bool found = false;
    for (; descriptor->Name != 0; ++descriptor) {
        if (lstrcmpiA(reinterpret_cast<const char*>(image + descriptor->Name), dll) != 0) continue;
        auto* entry = reinterpret_cast<IMAGE_THUNK_DATA*>(image + descriptor->FirstThunk);
        for (; entry->u1.Function != 0; ++entry) {
            if (entry->u1.Function != importedAddress) continue;
            Overwrite(&entry->u1.Function, replacement);
            found = true;
        }
    }
    return found ? reinterpret_cast<void*>(imported) : nullptr;
}

}  // namespace tests
