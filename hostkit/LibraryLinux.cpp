// Loading plug-in libraries on Linux: dlopen, dlsym, dlclose.
#include <dlfcn.h>

#include "Library.h"
#include "PluginHost.h"

namespace hostkit {

namespace {

LibraryHandle OpenWithFlags(const std::string& path, int dlopenFlags, std::string* error) {
    void* const handle = dlopen(path.c_str(), dlopenFlags | RTLD_NOW);
    if (handle == nullptr && error != nullptr) *error = dlerror();  // names the path
    return handle;
}

}  // namespace

LibraryHandle OpenLibrary(const std::string& path, std::string* error) {
    return OpenWithFlags(path, RTLD_LOCAL, error);
}

PlugMainFunction FindPlugMain(LibraryHandle library) {
    return reinterpret_cast<PlugMainFunction>(dlsym(library, "plugMain"));
}

void CloseLibrary(LibraryHandle library) { dlclose(library); }

// Only Linux has load flags to choose.
std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& path, int dlopenFlags,
                                                   std::string* error) {
    return Adopt(OpenWithFlags(path, dlopenFlags, error), path, error);
}

}  // namespace hostkit
