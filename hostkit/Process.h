// What a host checks of its own process while it drives plug-ins, the one
// place where that differs by platform (ProcessLinux.cpp,
// ProcessWindows.cpp): how many handles it holds open, and memory it may
// not read, where a careless host's text ends.
#pragma once

#include <cstddef>

namespace hostkit {

// The process's open handles: its file descriptors on Linux (sockets
// among them), its kernel handles on Windows. A library that leaves a
// socket or other handle behind raises the count.
std::size_t OpenHandles();

// Readable and writable pages followed by one page that cannot be read
// (PROT_NONE on Linux, PAGE_NOACCESS on Windows): a text placed to end at,
// or run into, that page shows how far a reader reads.
class GuardedPages {
public:
    explicit GuardedPages(std::size_t readablePages = 2);
    ~GuardedPages();
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    // False when the system refused the pages; nothing else may be used then.
    bool Mapped() const { return firstPage != nullptr; }
    // The first readable byte.
    char* Readable() const { return firstPage; }
    // The first byte of the page that cannot be read, right after the others.
    char* Unreadable() const { return firstPage + readableCount * pageBytes; }
    std::size_t PageSize() const { return pageBytes; }

private:
    std::size_t readableCount;
    std::size_t pageBytes;
    char* firstPage = nullptr;
};

}  // namespace hostkit
