// The process's descriptors and guarded pages on Linux.
#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>

#include "Process.h"

namespace hostkit {

// Counts the names in /proc/self/fd, skipping "." and "..". If the folder cannot be opened, the
// answer is 0.
std::size_t OpenHandles() {
    DIR* const folder = opendir("/proc/self/fd");
    if (folder == nullptr) return 0;
    std::size_t count = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(folder);
    // The descriptor opendir holds is listed too: stdin, stdout, stderr and the folder give 4
    // names, reported as 3.
    return count > 0 ? count - 1 : 0;  // not the one reading the folder
}

GuardedPages::GuardedPages(std::size_t readablePages)
    : readableCount(readablePages), pageBytes(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    // One extra page serves as the guard: 2 pages of 4096 bytes map 12288 bytes, and the last 4096
    // become PROT_NONE.
    const std::size_t bytes = (readableCount + 1) * pageBytes;
    void* const base =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return;
    firstPage = static_cast<char*>(base);
    // Unreadable() is computed from firstPage, so firstPage must be set first. On failure the
    // whole mapping goes and Mapped() reports false.
    if (mprotect(Unreadable(), pageBytes, PROT_NONE) != 0) {
        munmap(base, bytes);
        firstPage = nullptr;
    }
}

GuardedPages::~GuardedPages() {
    // munmap takes the same length that was mapped, so both fields keep their constructor values.
    if (firstPage != nullptr) munmap(firstPage, (readableCount + 1) * pageBytes);
}

}  // namespace hostkit
