// All four libraries in one host process: each keeps its own registration,
// prototype and instances, and they can be unloaded and loaded again. On
// Linux they are loaded with RTLD_GLOBAL, as some hosts do, so that a
// symbol of one could stand in for another's; on Windows each DLL keeps
// its own symbols whatever the host does.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include "FreeFrameGL.h"
#include "PluginHost.h"
#include "Plugins.h"
#include "Process.h"
#include "UdpReceiver.h"

namespace {

using Libraries = std::vector<std::unique_ptr<hostkit::PluginLibrary>>;

std::unique_ptr<hostkit::PluginLibrary> LoadBesideOthers(const std::string& path,
                                                         std::string* error) {
#ifdef _WIN32
    return hostkit::PluginLibrary::Load(path, error);
#else
    return hostkit::PluginLibrary::Load(path, RTLD_GLOBAL, error);
#endif
}

// Every variant, in the order of tests::AllVariants(); fails the test and
// answers fewer when one does not load.
Libraries LoadAll() {
    Libraries libraries;
    for (const auto& variant : tests::AllVariants()) {
        std::string error;
        auto library = LoadBesideOthers(variant.path, &error);
        if (library == nullptr) {
            ADD_FAILURE() << error;
            break;
        }
        libraries.push_back(std::move(library));
    }
    return libraries;
}

TEST(SideBySide, EachLibraryAnswersForItself) {
    const Libraries libraries = LoadAll();
    ASSERT_EQ(libraries.size(), tests::AllVariants().size());
    // Build every prototype, then drop one library's: the others keep theirs.
    for (const auto& library : libraries) ASSERT_EQ(library->Call32(ffgl::kInitialise), 0u);
    ASSERT_EQ(libraries[0]->Call32(ffgl::kDeinitialise), 0u);

    std::vector<std::unique_ptr<hostkit::PluginInstance>> instances;
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        const tests::Variant& variant = tests::AllVariants()[i];
        const std::uint32_t steps = variant.stepCount;
        const auto& library = *libraries[i];
        EXPECT_EQ(library.Name(), "Varnelo " + std::to_string(steps));
        EXPECT_EQ(library.ParameterCount(), variant.Index().Count());
        EXPECT_EQ(library.ParameterName(variant.Index().LoopEnd()), "Loop end");
        instances.push_back(std::make_unique<hostkit::PluginInstance>(library));
        ASSERT_TRUE(instances.back()->Valid());
        instances.back()->Set(1, 0.99f);
        // The "Step %i" display is per library: each shows its own last step.
        EXPECT_EQ(instances.back()->Display(1), "Step " + std::to_string(steps));
    }
    for (std::size_t i = 0; i < instances.size(); ++i) {
        const tests::Variant& variant = tests::AllVariants()[i];
        const std::uint32_t steps = variant.stepCount;
        EXPECT_EQ(instances[i]->Display(1), "Step " + std::to_string(steps));
    }
}

// Round after round, all four are loaded, each sends from an instance of
// its own, and all are unloaded: every round sends, and the process holds
// no more handles after the last round than after the first, which may
// open what a process opens once.
TEST(SideBySide, UnloadedAndLoadedAgainTheySendAndLeaveNoHandleBehind) {
    tests::UdpReceiver receiver;
    ASSERT_TRUE(receiver.Bound());
    const std::string command = receiver.Url() + "/round f";
    std::size_t handlesAfterFirstRound = 0;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        {
            const Libraries libraries = LoadAll();
            ASSERT_EQ(libraries.size(), tests::AllVariants().size());
            for (const auto& library : libraries) {
                SCOPED_TRACE(library->Path());
                hostkit::PluginInstance instance(*library);
                ASSERT_TRUE(instance.Valid());
                instance.Set(0, command.c_str());
                instance.Set(1, 0.0f);  // from the default's step into the first
                EXPECT_EQ(receiver.Receive(2000), tests::OscMessage("/round", 0.0f));
                EXPECT_EQ(instance.Release(), ffgl::kSuccess);
                EXPECT_EQ(library->Call32(ffgl::kDeinitialise), ffgl::kSuccess);
            }
        }  // unloaded
        if (round == 1) handlesAfterFirstRound = hostkit::OpenHandles();
    }
    EXPECT_EQ(hostkit::OpenHandles(), handlesAfterFirstRound);
    EXPECT_FALSE(receiver.Receive(50).has_value());
}

}  // namespace
