// Every example command in the documents a user reads, README.md and the
// Windows zip's README-Windows.txt: it reads with no warning from the host
// and sends what the text says, as the plug-in's own parser reads it.
//
// Where the documents hold their example commands (README.md says so too,
// in an HTML comment):
// - README.md: each code span, and each line of a fenced block whose info
//   string is "osc", that begins with "/" or "osc.udp://"; and each
//   --set "OSC command=..." in a fenced block (the empty one, shown on
//   purpose, aside). Each line of a fenced block whose info string is
//   "osc-typo" is a typo shown on purpose: it must be warned of, with a
//   suggested command that itself reads clean.
// - packaging/README-Windows.txt.in (plain text): each line indented by
//   four blanks or more that begins with "/" or "osc.udp://".
// What each command sends is written down below, in Expected(); a command
// in a document without an entry fails, and so does an entry that no
// document holds any more.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CommandReport.h"
#include "OscCommand.h"

namespace {

// What a command sends: where, to which address, as what, in which range.
struct Sends {
    std::string host;  // "" for the built-in destination
    unsigned port;     // 0 for the built-in destination
    std::string address;
    bool integer;
    float min;
    float max;
};

const std::map<std::string, Sends>& Expected() {
    static const std::map<std::string, Sends> expected = {
        // Resolume: layer 1's opacity, a float 0..1, on this computer and on another.
        {"/composition/layers/1/video/opacity f[0:1]",
         {"", 0, "/composition/layers/1/video/opacity", false, 0.0f, 1.0f}},
        {"osc.udp://192.168.1.20:7000/composition/layers/1/video/opacity f[0:1]",
         {"192.168.1.20", 7000, "/composition/layers/1/video/opacity", false, 0.0f, 1.0f}},
        // Isadora listens on port 1234 for /isadora/1 ... /isadora/100.
        {"osc.udp://127.0.0.1:1234/isadora/1 f[0:1]",
         {"127.0.0.1", 1234, "/isadora/1", false, 0.0f, 1.0f}},
        {"/isadora/1", {"", 0, "/isadora/1", false, 0.0f, 1.0f}},
        {"/isadora/100", {"", 0, "/isadora/100", false, 0.0f, 1.0f}},
        // The command's own examples.
        {"/fader f[0:255]", {"", 0, "/fader", false, 0.0f, 255.0f}},
        {"/scene i[1:12]", {"", 0, "/scene", true, 1.0f, 12.0f}},
        {"/layer1/opacity f", {"", 0, "/layer1/opacity", false, 0.0f, 1.0f}},
        {"/layer1/opacity", {"", 0, "/layer1/opacity", false, 0.0f, 1.0f}},
        {"/fader", {"", 0, "/fader", false, 0.0f, 1.0f}},
        {"/scene", {"", 0, "/scene", false, 0.0f, 1.0f}},
        {"/a", {"", 0, "/a", false, 0.0f, 1.0f}},
        // Sending elsewhere: a desk, QLC+, ossia score.
        {"osc.udp://127.0.0.1:7700/fader f[0:255]",
         {"127.0.0.1", 7700, "/fader", false, 0.0f, 255.0f}},
        {"osc.udp://192.168.1.20:8000/fader f[0:255]",
         {"192.168.1.20", 8000, "/fader", false, 0.0f, 255.0f}},
        {"osc.udp://127.0.0.1:7700/scene i[1:12]",
         {"127.0.0.1", 7700, "/scene", true, 1.0f, 12.0f}},
        {"osc.udp://localhost:6666/cue f", {"127.0.0.1", 6666, "/cue", false, 0.0f, 1.0f}},
    };
    return expected;
}

struct Example {
    std::string document;
    std::string command;
    bool typo;  // shown on purpose as wrong
};

std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool StartsCommand(const std::string& text) {
    return text.rfind("/", 0) == 0 || text.rfind("osc.udp://", 0) == 0;
}

// The commands of every --set "OSC command=..." on a line.
void SetCommands(const std::string& line, const std::string& document,
                 std::vector<Example>* examples) {
    const std::string key = "\"OSC command=";
    for (std::size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        const std::size_t end = line.find('"', start);
        if (end == std::string::npos || end == start) continue;
        examples->push_back({document, line.substr(start, end - start), false});
    }
}

// The code spans of Markdown text outside fenced blocks, a line break in
// one read as a blank.
void CodeSpans(std::string text, const std::string& document, std::vector<Example>* examples) {
    for (char& character : text)
        if (character == '\n') character = ' ';
    for (std::size_t open = text.find('`'); open != std::string::npos;) {
        const std::size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        const std::string span = text.substr(open + 1, close - open - 1);
        if (StartsCommand(span)) examples->push_back({document, span, false});
        open = text.find('`', close + 1);
    }
}

std::vector<Example> MarkdownExamples(const std::string& path) {
    std::vector<Example> examples;
    std::string fence;  // the info string of the fenced block we are in, "-" for none
    bool inFence = false;
    std::string prose;
    for (const std::string& line : Lines(Read(path))) {
        if (line.rfind("```", 0) == 0) {
            inFence = !inFence;
            fence = inFence ? line.substr(3) : "";
            continue;
        }
        if (!inFence) {
            prose += line + "\n";
            continue;
        }
        SetCommands(line, "README.md", &examples);
        if (fence == "osc") {
            EXPECT_TRUE(StartsCommand(line)) << "a line of an osc block: " << line;
            examples.push_back({"README.md", line, false});
        } else if (fence == "osc-typo") {
            examples.push_back({"README.md", line, true});  // a typo may begin anyhow
        }
    }
    CodeSpans(prose, "README.md", &examples);
    return examples;
}

std::vector<Example> PlainTextExamples(const std::string& path, const std::string& document) {
    std::vector<Example> examples;
    for (const std::string& line : Lines(Read(path))) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || start < 4) continue;
        const std::string text = line.substr(start);
        if (StartsCommand(text)) examples.push_back({document, text, false});
    }
    return examples;
}

std::vector<Example> AllExamples() {
    const std::string source = VARNELO_SOURCE_DIR;
    std::vector<Example> examples = MarkdownExamples(source + "/README.md");
    for (Example& example :
         PlainTextExamples(source + "/packaging/README-Windows.txt.in", "README-Windows.txt"))
        examples.push_back(std::move(example));
    return examples;
}

TEST(DocumentExamples, EveryExampleReadsCleanAndSendsWhatTheTextSays) {
    const std::vector<Example> examples = AllExamples();
    std::set<std::string> documents;
    std::set<std::string> seen;
    for (const Example& example : examples) {
        documents.insert(example.document);
        if (example.typo) continue;
        SCOPED_TRACE(example.document + ": " + example.command);
        seen.insert(example.command);
        const varnelohost::CommandReport report =
            varnelohost::ExplainCommand(example.command, false);
        EXPECT_EQ(report.warnings, std::vector<std::string>{});

        const auto expected = Expected().find(example.command);
        if (expected == Expected().end()) {
            ADD_FAILURE() << "no entry in Expected(): say what it sends";
            continue;
        }
        const Sends& sends = expected->second;
        const sequencer::ParsedCommand parsed = sequencer::ParseOscCommand(example.command.c_str());
        const bool builtIn = sends.host.empty();
        EXPECT_EQ(parsed.destination.kind, builtIn ? sequencer::DestinationKind::kDefault
                                                   : sequencer::DestinationKind::kUrl);
        EXPECT_EQ(std::string(parsed.destination.host), sends.host);
        EXPECT_EQ(parsed.destination.port, sends.port);
        EXPECT_EQ(example.command.substr(parsed.pathStart, parsed.pathLength), sends.address);
        EXPECT_EQ(parsed.sendInteger, sends.integer);
        EXPECT_EQ(parsed.rangeMin, sends.min);
        EXPECT_EQ(parsed.rangeMax, sends.max);
    }
    EXPECT_EQ(documents, (std::set<std::string>{"README.md", "README-Windows.txt"}));
    for (const auto& [command, sends] : Expected())
        EXPECT_EQ(seen.count(command), 1u) << "no document shows " << command << " any more";
    // The recipes each receiver needs are there.
    for (const char* recipe :
         {"/composition/layers/1/video/opacity f[0:1]", "osc.udp://127.0.0.1:1234/isadora/1 f[0:1]",
          "osc.udp://192.168.1.20:7000/composition/layers/1/video/opacity f[0:1]"}) {
        for (const char* document : {"README.md", "README-Windows.txt"}) {
            bool found = false;
            for (const Example& example : examples)
                found |= example.document == document && example.command == recipe;
            EXPECT_TRUE(found) << document << " has no recipe " << recipe;
        }
    }
}

// A typo shown on purpose is warned of, and the command suggested for it
// reads clean.
TEST(DocumentExamples, EveryTypoShownIsWarnedOfWithACleanSuggestion) {
    std::size_t typos = 0;
    for (const Example& example : AllExamples()) {
        if (!example.typo) continue;
        ++typos;
        SCOPED_TRACE(example.command);
        const varnelohost::CommandReport report =
            varnelohost::ExplainCommand(example.command, false);
        EXPECT_FALSE(report.warnings.empty());
        ASSERT_FALSE(report.suggestion.empty());
        EXPECT_EQ(varnelohost::ExplainCommand(report.suggestion, false).warnings,
                  std::vector<std::string>{})
            << report.suggestion;
    }
    EXPECT_GT(typos, 0u) << "README.md shows typos in an osc-typo block";
}

}  // namespace
