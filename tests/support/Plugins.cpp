#include "Plugins.h"

#include <iterator>
#include <stdexcept>

#include "VariantPaths.h"

namespace tests {

namespace {

// Empty, or a folder and its separator.
std::string& Folder() {
    static std::string folder;
    return folder;
}

// Where a variant's library is: where this build made it, or in the folder
// set, by its file name.
std::string PathOf(const std::string& built) {
    if (Folder().empty()) return built;
    return Folder() + built.substr(built.find_last_of("/\\") + 1);
}

}  // namespace

void SetPluginFolder(const std::string& folder) { Folder() = folder + "/"; }

const std::vector<Variant>& AllVariants() {
    static const std::vector<Variant> variants = [] {
        std::vector<Variant> all;
        for (std::size_t at = 0; at < std::size(kVariantStepCounts); ++at)
            all.push_back({kVariantStepCounts[at], PathOf(kVariantPaths[at])});
        return all;
    }();
    return variants;
}

const Variant& VariantWithSteps(std::uint32_t stepCount) {
    for (const Variant& variant : AllVariants()) {
        if (variant.stepCount == stepCount) return variant;
    }
    throw std::invalid_argument("no variant with that step count");
}

}  // namespace tests
