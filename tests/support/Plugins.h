// The built plug-in libraries, for tests that run over every variant.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tests {

// The parameter indices of a variant with `stepCount` steps, by name.
struct ParameterIndex {
    static constexpr std::uint32_t kCommand = 0;
    static constexpr std::uint32_t kRun = 1;
    static constexpr std::uint32_t kSmooth = 2;
    static constexpr std::uint32_t kStepFollow = 3;

    std::uint32_t stepCount;
    // "Step <step>", counted from 1 as the names count.
    std::uint32_t Step(std::uint32_t step) const { return kStepFollow + step; }
    std::uint32_t LoopEnd() const { return Step(stepCount) + 1; }
    std::uint32_t Bundle() const { return LoopEnd() + 1; }
    std::uint32_t Count() const { return Bundle() + 1; }  // how many parameters
};

struct Variant {
    std::uint32_t stepCount;
    std::string path;  // the built library

    ParameterIndex Index() const { return {stepCount}; }
};

// Every variant of the build (Variants.h), in ascending step count.
const std::vector<Variant>& AllVariants();
// For a program told at run time where the libraries are (the Windows test
// program, by its command line): their folder, before which the file names
// built in stand. Set it before the first AllVariants().
void SetPluginFolder(const std::string& folder);
const Variant& VariantWithSteps(std::uint32_t stepCount);

inline void PrintTo(const Variant& variant, std::ostream* out) { *out << "N" << variant.stepCount; }

// The name GoogleTest gives each case of a test over the variants, from a
// Variant or a step count: "N4" ... "N32". Every test that loads one
// variant ends its name so; tools/check.d/45-windows-tests.sh counts the
// tests per library by it.
struct VariantName {
    static std::uint32_t StepCountOf(const Variant& variant) { return variant.stepCount; }
    static std::uint32_t StepCountOf(std::uint32_t stepCount) { return stepCount; }
    template <typename TestInfo>
    std::string operator()(const TestInfo& info) const {
        return "N" + std::to_string(StepCountOf(info.param));
    }
};

}  // namespace tests
