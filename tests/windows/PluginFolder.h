// What the Windows test programs that drive the DLLs share at their start:
// the folder of Varnelo4.dll ... Varnelo32.dll from the command line.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "Plugins.h"

namespace tests {

// Runs the tests of a program called as
//   <program> [GoogleTest options] <folder of Varnelo4.dll ...>
// GoogleTest reads the variants' paths while it sets up, so the folder is
// taken first: the last argument, made absolute, as a host names a plug-in
// by its full path. Answers 2, with the usage, when no folder is named.
inline int RunTestsOnPluginFolder(int argc, char** argv) {
    const bool folderNamed = argc >= 2 && argv[argc - 1][0] != '-';
    if (folderNamed) {
        SetPluginFolder(std::filesystem::absolute(argv[argc - 1]).u8string());
    }
    ::testing::InitGoogleTest(&argc, argv);
    if (!folderNamed || argc != 2) {
        std::fprintf(stderr, "usage: %s [GoogleTest options] <folder of Varnelo4.dll ...>\n",
                     argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}

}  // namespace tests
