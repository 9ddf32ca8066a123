// The library's identity, registered by its static initialiser when the
// host loads it. The variants differ only in name and identifier, both
// made from the step count.
#include <cstdint>

#include "PluginInfo.h"
#include "Varnelo.h"

namespace sequencer {

namespace {

// What a host shows and keeps in its saved compositions to find the
// plug-in again: never change the form. For N steps the unique identifier
// is "VN" and N in two digits ("VN04", "VN32"), the name "Varnelo " and N
// ("Varnelo 4", "Varnelo 32"), both zero-terminated.
struct Identity {
    char uniqueId[5];
    char name[17];
};

// N in decimal at `text`, `width` digits at least (zeros in front);
// returns the end.
constexpr char* WriteNumber(char* text, std::uint32_t n, std::uint32_t width) {
    char digits[10] = {};
    std::uint32_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0 || count < width);
    while (count > 0) *text++ = digits[--count];
    return text;
}

constexpr char* WriteText(char* text, const char* from) {
    while (*from != '\0') *text++ = *from++;
    return text;
}

constexpr Identity IdentityOf(std::uint32_t stepCount) {
    Identity identity{};
    WriteNumber(WriteText(identity.uniqueId, "VN"), stepCount, 2);
    WriteNumber(WriteText(identity.name, "Varnelo "), stepCount, 1);
    return identity;
}

static_assert(Varnelo::kStepCount <= 99, "the unique identifier holds two digits of N");
constexpr Identity kIdentity = IdentityOf(Varnelo::kStepCount);

ffgl::CPluginInfo pluginInfo({
    kIdentity.uniqueId,
    kIdentity.name,
    "Varnelo version 1.1",
    "Varnelo OSC step sequencer by the Varnelo developers - https://varnelo.org",
    CreateInstance,
});

}  // namespace

}  // namespace sequencer
