/*
 * Picks at run time the sequencer::StepEngine alternative whose compile-time step count equals the
 * count asked for, then forwards each call to it through std::visit. ForSteps is the only way to
 * get a mirror, and it gives none when the count is not in kVariantStepCounts, so every other
 * method always has a built engine to act on.
 */
#include "StepMirror.h"

namespace varnelohost {

template <std::size_t Index>
std::optional<StepMirror::Engine> StepMirror::MakeEngine(std::uint32_t stepCount) {
    // Ends the compile-time recursion one past the last alternative. Each earlier Index compares
    // its own count and otherwise tries Index + 1, so the first matching alternative in list order
    // wins.
    if constexpr (Index == std::size(kVariantStepCounts)) {
        return std::nullopt;
    } else {
        if (stepCount == kVariantStepCounts[Index]) return Engine(std::in_place_index<Index>);
        return MakeEngine<Index + 1>(stepCount);
    }
}

std::optional<StepMirror> StepMirror::ForSteps(std::uint32_t stepCount) {
    const std::optional<Engine> made = MakeEngine(stepCount);
    if (!made) return std::nullopt;
    return StepMirror(*made);
}

std::uint32_t StepMirror::StepCount() const {
    // Each alternative carries its count as a constant, so the visit reads it from the chosen
    // type.
    return std::visit([](const auto& steps) { return steps.kStepCount; }, engine);
}

std::optional<float> StepMirror::SetRun(float position) {
    return std::visit([position](auto& steps) { return steps.SetRun(position); }, engine);
}

std::optional<float> StepMirror::SetStep(std::uint32_t slot, float value) {
    return std::visit([slot, value](auto& steps) { return steps.SetStep(slot, value); }, engine);
}

void StepMirror::SetSmooth(bool on) {
    std::visit([on](auto& steps) { steps.SetSmooth(on); }, engine);
}

void StepMirror::SetStepFollow(bool on) {
    std::visit([on](auto& steps) { steps.SetStepFollow(on); }, engine);
}

float StepMirror::Run() const {
    return std::visit([](const auto& steps) { return steps.Run(); }, engine);
}

std::int32_t StepMirror::CurrentStep() const {
    return std::visit([](const auto& steps) { return steps.CurrentStep(); }, engine);
}

}  // namespace varnelohost
