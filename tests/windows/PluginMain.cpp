// The Windows plug-in test program's entry: GoogleTest's options, then the
// folder that holds Varnelo4.dll ... Varnelo32.dll; or, as a child of its
// own FreshProcess test, the options of FreshProcess.h.
#include <cstring>

#include "FreshProcess.h"
#include "PluginFolder.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], tests::kFreshProcessOption) == 0) {
        return tests::SendFromFreshProcess(argv[2], argv[3]);
    }
    return tests::RunTestsOnPluginFolder(argc, argv);
}
