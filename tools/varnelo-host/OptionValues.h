// What each value on varnelo-host's command line must be, and the words of
// the usage error when it is not. Options.cpp declares the options and
// hands each value here as CLI11 reads it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnelohost {

// A usage error in the tool's words: thrown while the command line is read,
// and answered by ParseOptions as its error.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `text` as a number above 0 and up to `most`, for the option `option`,
// whose name starts the error. A number written with a decimal comma
// ("1,5") is refused with the number to write.
double PositiveNumber(const std::string& option, const std::string& text, double most);

// --listen PORT: a whole number from 1 to 65535.
std::uint16_t ListenPort(const std::string& text);

// One word of --run: positions from 0 to 1 separated by commas, appended
// in order. A 0 or 1, a comma and digits only (0,5 0,25 1,0) is one
// position written with a decimal comma, never a list: it is refused, with
// its reading as a list offered where that list plays.
void AppendPositions(const std::string& word, std::vector<float>* positions);

// True for a word made of what positions are written with: --run takes
// words up to the first that is not (a plug-in's name).
bool LooksLikePositions(const std::string& word);

// --plot FILE: the name, which must end in .svg in any letter case, as the
// picture is SVG.
std::string PlotName(const std::string& path);

}  // namespace varnelohost
