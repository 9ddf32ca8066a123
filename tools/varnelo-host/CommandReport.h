// How the plug-in will read an "OSC command": where it sends, its address,
// argument type and range as the plug-in's own parser (ParseOscCommand)
// reads them, and a one-line warning with a hint for each thing a person
// most likely did not mean. The host explains; what is sent stays the
// plug-in's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace varnelohost {

// Where the plug-in sends for a command.
enum class Target : std::uint8_t {
    kBuiltIn,  // no URL: the destination the library was built for
    kUrl,      // the URL's address and port
    kNowhere,  // a URL the plug-in refuses: it sends nothing at all
};

struct CommandReport {
    std::string given;     // the text set, whole
    std::string kept;      // what the plug-in keeps: the first kMaxCommandLength characters
    bool builtIn = false;  // the host's default, set because the command line set none
    Target target = Target::kBuiltIn;
    std::string targetHost;        // kUrl: the IPv4 address, as the plug-in normalises it
    std::uint16_t targetPort = 0;  // kUrl: 1 .. 65535
    std::string address;
    bool integer = false;   // int32 arguments, else float32
    bool hasRange = false;  // false: the command gives none (or one the parser drops): 0..1
    float rangeMin = 0.0f;  // the values sent for step values 0 and 1, as the parser read them
    float rangeMax = 1.0f;
    std::vector<std::string> warnings;  // one line each: what is the matter; then a hint
    // The command as most likely meant: every mistake warned of mended, so
    // that it reads with no warning; each hint ends with it ("e.g. ...").
    // "" when there is nothing to mend or the host cannot tell what was
    // meant (a host name, a range that is no number), or it is long.
    std::string suggestion;

    // "osc.udp://127.0.0.1:9000" for kUrl, else "".
    std::string TargetUrl() const;
};

// The longest command the plug-in keeps, in characters.
std::size_t MaxCommandLength();

// Reads `command` (as set with code 8; `builtIn` when the host chose it)
// with the plug-in's parser and says what may surprise: a command cut to
// the length the plug-in keeps, and each likely mistake FindMistakes
// (CommandMistakes.h) names, with a hint and the command as meant.
CommandReport ExplainCommand(const std::string& command, bool builtIn);

}  // namespace varnelohost
