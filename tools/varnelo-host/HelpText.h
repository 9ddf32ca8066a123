// The prose of varnelo-host's --help around its options, and the layout
// that puts the options in between.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

namespace varnelohost {

// The text before the options: what the program does, how it finds a
// plug-in, where it listens and what it warns of.
std::string HelpIntroduction();
// The text after the options: what the plain output and the errors read.
std::string HelpOutputs();
// --help as the introduction, the options in the order declared (each
// with its names, its value and its lines), then the outputs.
std::shared_ptr<CLI::FormatterBase> HelpLayout();

}  // namespace varnelohost
