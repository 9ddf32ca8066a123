// Every seed of the host-call fuzzer and every input that once made it fail,
// played against each built library as a host would send it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HostCalls.h"
#include "PluginHost.h"
#include "Plugins.h"

namespace {

// Collects every regular file from the corpus folder, then the crashes folder, passing over any
// README; directory_iterator throws if a folder does not exist, and lists entries in no set order.
std::vector<std::filesystem::path> Inputs() {
    std::vector<std::filesystem::path> inputs;
    for (const char* folder : {VARNELO_FUZZ_CORPUS, VARNELO_FUZZ_CRASHES}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().filename() != "README") {
                inputs.push_back(entry.path());
            }
        }
    }
    return inputs;
}

// Reads the whole file in binary mode, so no line ending is translated; an empty file gives an
// empty vector.
std::vector<std::uint8_t> Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CorpusReplayTest : public ::testing::TestWithParam<tests::Variant> {};

TEST_P(CorpusReplayTest, EveryInputPlaysWithoutAFault) {
    std::string error;
    const auto library = hostkit::PluginLibrary::Load(GetParam().path, &error);
    ASSERT_NE(library, nullptr) << error;
    const auto inputs = Inputs();
    // Without this check, empty folders would let the test pass having played nothing.
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        // Names the input in every failure reported while it plays.
        SCOPED_TRACE(input.filename().string());
        const std::vector<std::uint8_t> calls = Contents(input);
        // The library stays loaded across all inputs, which play one after another.
        tests::Play(library->EntryPoint(), calls.data(), calls.size());
    }
}

INSTANTIATE_TEST_SUITE_P(AllVariants, CorpusReplayTest, ::testing::ValuesIn(tests::AllVariants()),
                         tests::VariantName());

}  // namespace
