/*
 * Turns command-line values into numbers, ports, positions and a plot file name, throwing
 * UsageError in the tool's words when a value does not fit. Every number goes through ParseNumber,
 * which accepts only a whole, finite decimal text. RefuseDecimalComma is tried after a failed or
 * doubtful reading, so that "1,5" is answered with the form to write rather than a bare range
 * error.
 */
#include "OptionValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "Text.h"

namespace varnelohost {

namespace {

// The whole of `text` as a finite double, or nothing.
std::optional<double> ParseNumber(const std::string& text) {
    // from_chars must consume every byte; it takes no leading blank or "+", and "inf" or "nan"
    // parse but then fail isfinite.
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (text.empty() || failure != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Refuses `text` as a number written with a decimal comma when it reads as
// one with its one comma made a point; `other` adds another reading.
void RefuseDecimalComma(const std::string& option, const std::string& text,
                        const std::string& other = "") {
    const std::size_t comma = text.find(',');
    // Only a text with exactly one comma is considered; "1,2,3" returns and leaves the error to
    // the caller.
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return;
    std::string pointed = text;
    pointed[comma] = '.';
    // Returns normally when the pointed text is no number either, so the caller throws its own
    // message.
    if (!ParseNumber(pointed)) return;
    throw UsageError(option + ": " + Quote(text) + " has a decimal comma; write " + pointed +
                     other);
}

// The positions of one --run word, numbers from 0 to 1 separated by
// commas; nothing, with the first item that is none in `bad`, otherwise.
std::optional<std::vector<float>> ListedPositions(const std::string& word, std::string* bad) {
    std::vector<float> positions;
    // The `<=` lets an empty last item be read, so "0.5," fails with "" in `bad`; "0,0.25,1" gives
    // 0, 0.25 and 1.
    for (std::size_t start = 0; start <= word.size();) {
        const std::size_t comma = std::min(word.find(',', start), word.size());
        *bad = word.substr(start, comma - start);
        const std::optional<double> value = ParseNumber(*bad);
        if (!value || *value < 0.0 || *value > 1.0) return std::nullopt;
        positions.push_back(static_cast<float>(*value));
        start = comma + 1;
    }
    return positions;
}

}  // namespace

double PositiveNumber(const std::string& option, const std::string& text, double most) {
    const std::optional<double> value = ParseNumber(text);
    // Tried only after parsing fails, which every text with a comma does.
    if (!value) RefuseDecimalComma(option, text);
    // `most` is shown cut to a whole number: 1e6 prints as 1000000.
    if (!value || *value <= 0.0 || *value > most) {
        throw UsageError(option + " takes a number above 0 and up to " +
                         std::to_string(static_cast<long>(most)) + ", not " + Quote(text));
    }
    return *value;
}

std::uint16_t ListenPort(const std::string& text) {
    const std::optional<double> value = ParseNumber(text);
    // Any text that parses to a whole number passes: "8000.0" and "8e3" both give 8000.
    if (!value || *value < 1.0 || *value > 65535.0 || *value != std::floor(*value))
        throw UsageError("--listen takes a port from 1 to 65535, not " + Quote(text));
    return static_cast<std::uint16_t>(*value);
}

void AppendPositions(const std::string& word, std::vector<float>* positions) {
    std::string bad;
    const std::optional<std::vector<float>> listed = ListedPositions(word, &bad);
    // "1,0" is also a valid two-item list, so both readings are offered: write 1.0, or 1 0 for two
    // positions; "0,25" is no list (25 > 1), so only 0.25 is offered. The pointed form of such a
    // word always parses, so this branch always throws.
    if (word.size() > 2 && (word[0] == '0' || word[0] == '1') && word[1] == ',' &&
        word.find_first_not_of("0123456789", 2) == std::string::npos) {
        const std::string asList = word.substr(0, 1) + " " + word.substr(2);
        RefuseDecimalComma("--run", word, listed ? ", or " + asList + " for two positions" : "");
    }
    if (!listed) throw UsageError("--run takes positions from 0 to 1, not " + Quote(bad));
    positions->insert(positions->end(), listed->begin(), listed->end());
}

// Checks characters only; "1e" passes here and fails later in AppendPositions.
bool LooksLikePositions(const std::string& word) {
    return !word.empty() && word.find_first_not_of("0123456789.,eE+-") == std::string::npos;
}

std::string PlotName(const std::string& path) {
    if (path.empty()) throw UsageError("--plot needs a file name, e.g. --plot loop.svg");
    const std::size_t nameStart = path.find_last_of("/\\") + 1;  // npos + 1 is 0
    const std::string name = path.substr(nameStart);
    // The suffix test ignores letter case, so "RUN.SVG" is kept as given.
    if (name.size() >= 4 && Lower(name.substr(name.size() - 4)) == ".svg") return path;
    const std::size_t dot = name.rfind('.');
    // A name whose only dot leads, such as ".plot", is kept whole and ".plot.svg" suggested;
    // "dir/loop.png" gets "dir/loop.svg".
    const std::string stem = dot == 0 || dot == std::string::npos ? name : name.substr(0, dot);
    throw UsageError("--plot writes an SVG picture: name it " +
                     Bare(path.substr(0, nameStart) + stem + ".svg") + ", not " + Quote(path));
}

}  // namespace varnelohost
