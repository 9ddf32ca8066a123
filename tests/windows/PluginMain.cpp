// The Windows plug-in test program's entry: GoogleTest's options, then the
// folder that holds Varnelo4.dll ... Varnelo32.dll; or, as a child of its
// own FreshProcess test, the options of FreshProcess.h.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "FreshProcess.h"
#include "Plugins.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], tests::kFreshProcessOption) == 0) {
        return tests::SendFromFreshProcess(argv[2], argv[3]);
    }
    // GoogleTest reads the variants' paths while it sets up, so the folder
    // is taken first: the last argument, made absolute, as a host names a
    // plug-in by its full path.
    const bool folderNamed = argc >= 2 && argv[argc - 1][0] != '-';
    if (folderNamed) {
        tests::SetPluginFolder(std::filesystem::absolute(argv[argc - 1]).u8string());
    }
    ::testing::InitGoogleTest(&argc, argv);
    if (!folderNamed || argc != 2) {
        std::fprintf(stderr, "usage: %s [GoogleTest options] <folder of Varnelo4.dll ...>\n",
                     argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}
