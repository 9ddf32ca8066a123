#include "Plugins.h"

#include <iterator>
#include <stdexcept>

#include "VariantPaths.h"

namespace tests {

const std::vector<Variant>& AllVariants() {
    static const std::vector<Variant> variants = [] {
        std::vector<Variant> all;
        for (std::size_t at = 0; at < std::size(kVariantStepCounts); ++at)
            all.push_back({kVariantStepCounts[at], kVariantPaths[at]});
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
