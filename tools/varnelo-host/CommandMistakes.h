// The likely mistakes in an "OSC command": each one what a person most
// likely did not mean, what the plug-in makes of it, what to do, and the
// command with that one thing mended where the host can tell what was
// meant. The plug-in's parser (ParseOscCommand) is the truth of what a
// command sends; these are advice on top of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace varnelohost {

struct Finding {
    std::string what;  // what is the matter, and what the plug-in does with it
    std::string how;   // what to do, in words
    // The whole command with this one thing mended; none when the host
    // cannot tell what was meant (a host name, a range that is no number).
    std::optional<std::string> mended;
};

// The mistakes in `command` (as the plug-in keeps it), in the order they
// stand. An empty list: it reads as meant.
//
// Characters come first (FindLookalikes); when there are such, nothing
// else is said, as what follows would be about text the person did not
// type as they see it. Then, alone when they apply: a destination URL the
// plug-in refuses, a destination written without "osc.udp://", a blank
// first. Then: an address that does not begin with "/"; a tab or a comma
// where the blank belongs; a blank inside the address; more than one blank
// after it; a type letter other than f and i, or none; a range in round,
// curly or angle brackets or in none; text after the type letter; a range
// the parser drops, without its "]", or followed by more text; a min or
// max that is not wholly a number, not finite, or beyond int32 for int32
// arguments; a "[" in the address.
std::vector<Finding> FindMistakes(const std::string& command);

// Characters that look like those a command is made of and are not, as
// text pasted from a web page, a chat or a word processor brings them: a
// byte-order mark or another invisible character, curly quotes, a space
// that is not a plain blank, full-width brackets, colons, digits and
// letters, the minus sign; and quotes around the whole command. One
// finding a kind, its `what` ending in `effect` ("the plug-in sends ...").
std::vector<Finding> FindLookalikes(const std::string& command, const std::string& effect);

// `text` in double quotes as a person reads it, on one line: printable
// ASCII as it is (with \" and \\), \t, \n and \xNN for other bytes that
// are no printable character, a lookalike or an invisible character as
// <U+XXXX>, any other character as itself. Longer than `most` characters,
// its first most - 3 and "...".
std::string ShownText(const std::string& text, std::size_t most = 40);

}  // namespace varnelohost
