// The process's handles and guarded pages on Windows.
#include <windows.h>

#include "Process.h"

namespace hostkit {

namespace {

// The guard page is protected per page, so its size must be the system's page size.
std::size_t SystemPageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

}  // namespace

std::size_t OpenHandles() {
    DWORD count = 0;
    // A failed query answers 0, as on Linux. GetCurrentProcess yields a pseudo-handle, so the
    // query opens nothing that would need subtracting.
    if (!GetProcessHandleCount(GetCurrentProcess(), &count)) return 0;
    return count;
}

GuardedPages::GuardedPages(std::size_t readablePages)
    : readableCount(readablePages), pageBytes(SystemPageSize()) {
    // All pages, guard included, are committed read-write in one block; only the last one is then
    // made PAGE_NOACCESS.
    void* const base = VirtualAlloc(nullptr, (readableCount + 1) * pageBytes,
                                    MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (base == nullptr) return;
    firstPage = static_cast<char*>(base);
    DWORD previous = 0;
    // Unreadable() needs firstPage set; if the protection fails, the block is freed and Mapped()
    // turns false.
    if (!VirtualProtect(Unreadable(), pageBytes, PAGE_NOACCESS, &previous)) {
        VirtualFree(base, 0, MEM_RELEASE);
        firstPage = nullptr;
    }
}

GuardedPages::~GuardedPages() {
    // MEM_RELEASE takes size 0 and the block's base, and frees the whole region.
    if (firstPage != nullptr) VirtualFree(firstPage, 0, MEM_RELEASE);
}

}  // namespace hostkit
