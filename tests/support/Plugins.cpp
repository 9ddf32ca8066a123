#include "Plugins.h"

#include <stdexcept>

namespace tests {

namespace {

// Empty, or a folder and its separator.
std::string& Folder() {
    static std::string folder;
    return folder;
}

}  // namespace

void SetPluginFolder(const std::string& folder) { Folder() = folder + "/"; }

const std::vector<Variant>& AllVariants() {
    static const std::vector<Variant> variants = {
        {4, Folder() + VARNELO4_PATH},
        {8, Folder() + VARNELO8_PATH},
        {16, Folder() + VARNELO16_PATH},
        {32, Folder() + VARNELO32_PATH},
    };
    return variants;
}

const Variant& VariantWithSteps(std::uint32_t stepCount) {
    for (const Variant& variant : AllVariants()) {
        if (variant.stepCount == stepCount) return variant;
    }
    throw std::invalid_argument("no variant with that step count");
}

}  // namespace tests
