// The --plot picture read back as XML through libxml2, for the picture's
// own tests and the host program's.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace tests {

struct Element {
    std::string name;                               // with its prefix, if any
    std::map<std::string, std::string> attributes;  // references resolved; xmlns too
    std::string text;                               // the text directly inside, resolved
    std::size_t parent = std::string::npos;         // index; npos for the root
};

// Reads `document` strictly as well-formed XML 1.0: no recovery, nothing
// fetched, and no DOCTYPE, as the plot writes none. True with every
// element in document order in `elements`; false with libxml2's reason and
// where in `error`.
bool ReadXml(const std::string& document, std::vector<Element>* elements, std::string* error);

// The circles that stand for datagrams, in document order: those of class
// "sent" or "invalid" (the legend's keys have other classes).
std::vector<const Element*> DatagramCircles(const std::vector<Element>& elements);

}  // namespace tests
