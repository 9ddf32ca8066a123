// The plug-in's own step rule (sequencer::StepEngine) for a step count
// that is known only once a plug-in is loaded. The host makes every set of
// "Run", the steps, "Loop end", "Smooth" and "Step follow" on the plug-in
// and on its mirror alike, so the mirror knows what the plug-in decided:
// which value was due at each set, and the step "Run" stands in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <variant>

#include "StepEngine.h"
#include "Variants.h"

namespace varnelohost {

class StepMirror {
public:
    // A mirror of N steps for the step counts the plug-ins are built with
    // (kVariantStepCounts); none for any other count.
    static std::optional<StepMirror> ForSteps(std::uint32_t stepCount);

    std::uint32_t StepCount() const;

    // As sequencer::StepEngine: the value due, if any. Slot N is "Loop end".
    std::optional<float> SetRun(float position);
    std::optional<float> SetStep(std::uint32_t slot, float value);
    void SetSmooth(bool on);
    void SetStepFollow(bool on);

    // The last "Run" accepted, within 0..1.
    float Run() const;
    // 0-based; N when "Run" stands on "Loop end".
    std::int32_t CurrentStep() const;

private:
    // One alternative per built step count, in the list's order.
    template <std::size_t... Index>
    static std::variant<sequencer::StepEngine<kVariantStepCounts[Index]>...> EngineFor(
        std::index_sequence<Index...>);
    using Engine = decltype(EngineFor(std::make_index_sequence<std::size(kVariantStepCounts)>()));

    // The engine of alternative `Index` or a later one whose count is
    // `stepCount`; none past the last.
    template <std::size_t Index = 0>
    static std::optional<Engine> MakeEngine(std::uint32_t stepCount);

    explicit StepMirror(const Engine& made) : engine(made) {}

    Engine engine;
};

}  // namespace varnelohost
