// varnelo-host's command line: what each option reads, the one-line reason
// for each usage error, and the exit codes a script sees.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HostProcess.h"
#include "Options.h"

namespace {

using varnelohost::Options;
using varnelohost::View;

// Result of one parse: `options` is empty when the arguments are refused, and then `error` holds
// the one-line reason.
struct Parsed {
    std::optional<Options> options;
    std::string error;
};

// Builds an argv the way main receives it, with the program name first so the arguments begin at
// index 1. The pointers refer to the strings in `arguments`, which outlive the call to
// ParseOptions.
Parsed Parse(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv = {"varnelo-host"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    Parsed parsed;
    parsed.options =
        varnelohost::ParseOptions(static_cast<int>(argv.size()), argv.data(), &parsed.error);
    return parsed;
}

// ---- what the options read -------------------------------------------------

TEST(Options, NoArgumentsPlayTheDefaults) {
    // With no arguments at all, nothing is refused and every field keeps its default.
    const Parsed parsed = Parse({});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const Options& options = *parsed.options;
    EXPECT_EQ(options.plugin, "");
    EXPECT_TRUE(options.settings.empty());
    EXPECT_TRUE(options.runList.empty());
    EXPECT_EQ(options.loopSeconds, 2.0);
    EXPECT_EQ(options.framesPerSecond, 60.0);
    EXPECT_EQ(options.loops, 2.0);
    // `durationSeconds` stays empty unless --duration is given.
    EXPECT_FALSE(options.durationSeconds);
    EXPECT_FALSE(options.fast || options.frames || options.infoOnly || options.list ||
                 options.help);
    // Listening is on by default, yet no port is set: `listen` and `listenPort` are separate.
    EXPECT_TRUE(options.listen);
    EXPECT_FALSE(options.listenPort);
    EXPECT_EQ(options.plotPath, "");
    EXPECT_EQ(options.view, View::kAuto);
}

// Each case pairs arguments with a predicate on the parsed options. The beats cases derive the
// loop length as beats × 60 / bpm: 2 beats at the default 120 bpm gives 1.0 s, and 4 beats at 128
// bpm gives 1.875 s.
TEST(Options, EachOptionReadsItsValue) {
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        bool (*holds)(const Options&);
    } cases[] = {
        {"the plug-in first",
         {"Varnelo8", "--fast"},
         [](const Options& o) { return o.plugin == "Varnelo8" && o.fast; }},
        {"the plug-in after the options",
         {"--fast", "Varnelo8"},
         [](const Options& o) { return o.plugin == "Varnelo8"; }},
        {"settings in command-line order, split at the first =",
         {"--set", "Smooth=on", "--set", "OSC command=/a f=1", "--set", "Step 1="},
         [](const Options& o) {
             // Only the first '=' splits: "OSC command=/a f=1" gives the name "OSC command" and
             // the value "/a f=1". "Step 1=" is accepted with an empty value, while an empty name
             // is refused (see "=on" below).
             return o.settings.size() == 3 && o.settings[0].name == "Smooth" &&
                    o.settings[0].value == "on" && o.settings[1].name == "OSC command" &&
                    o.settings[1].value == "/a f=1" && o.settings[2].name == "Step 1" &&
                    o.settings[2].value.empty();
         }},
        {"run positions in words and comma lists",
         {"--run", "0", "0.5,1", "1e-1", "--run", "0.25"},
         [](const Options& o) {
             // A comma list expands in place, and "1e-1" reads as 0.1. A second --run appends
             // after the first instead of replacing it, unlike --fps, where the last value counts.
             return o.runList == std::vector<float>{0.0f, 0.5f, 1.0f, 0.1f, 0.25f};
         }},
        {"run positions end at the first word that is no number: the plug-in",
         {"--run", "0", "0.5", "Varnelo8"},
         [](const Options& o) {
             // The first word that is not a number ends the positions and is taken as the plug-in.
             return o.runList == std::vector<float>{0.0f, 0.5f} && o.plugin == "Varnelo8";
         }},
        {"a loop in seconds, frames per second, loops",
         {"--loop", "1.5", "--fps", "30", "--loops", "3"},
         [](const Options& o) {
             return o.loopSeconds == 1.5 && o.framesPerSecond == 30.0 && o.loops == 3.0;
         }},
        {"a loop in beats at the default 120 bpm",
         {"--beats", "2"},
         [](const Options& o) { return o.loopSeconds == 1.0; }},
        {"a loop in beats at a tempo",
         {"--beats", "4", "--bpm", "128"},
         [](const Options& o) { return o.loopSeconds == 4.0 * 60.0 / 128.0; }},
        {"a duration",
         {"--duration", "1e1"},
         [](const Options& o) { return o.durationSeconds == 10.0; }},
        {"a port to listen on",
         {"--listen", "9000"},
         [](const Options& o) { return o.listen && o.listenPort == 9000; }},
        {"not listening", {"--no-listen"}, [](const Options& o) { return !o.listen; }},
        {"a plot",
         {"--plot", "loop.svg"},
         [](const Options& o) { return o.plotPath == "loop.svg"; }},
        {"the last view given counts",
         {"--live", "--plain"},
         [](const Options& o) { return o.view == View::kPlain; }},
        {"the last view given counts, the other way",
         {"--plain", "--live"},
         [](const Options& o) { return o.view == View::kLive; }},
        {"the last value of an option counts",
         {"--fps", "30", "--fps", "24"},
         [](const Options& o) { return o.framesPerSecond == 24.0; }},
        {"switches",
         {"--list", "--info", "--frames"},
         [](const Options& o) { return o.list && o.infoOnly && o.frames; }},
        {"-h", {"-h"}, [](const Options& o) { return o.help; }},
        {"--help", {"--help"}, [](const Options& o) { return o.help; }},
    };
    // SCOPED_TRACE labels any failure with the case's description. The ASSERT inside the loop ends
    // the whole test at the first refused case, so the later cases go unchecked until it passes.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const Parsed parsed = Parse(test.arguments);
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_TRUE(test.holds(*parsed.options));
    }
}

// ---- usage errors: the whole line --------------------------------------------

struct Refusal {
    // The arguments, and the exact error line they must produce.
    std::vector<std::string> arguments;
    std::string error;
};

// Every case must be refused with exactly its line. EXPECT, not ASSERT, so all cases are reported,
// and the expected line is printed to show which one failed.
void ExpectRefused(const std::vector<Refusal>& cases) {
    for (const Refusal& test : cases) {
        const Parsed parsed = Parse(test.arguments);
        EXPECT_FALSE(parsed.options) << test.error;
        EXPECT_EQ(parsed.error, test.error);
    }
}

// The ranges exclude 0 and include the top: --loop, --loops and --beats go up to 1000000, --fps
// and --bpm up to 1000, --duration up to 10000000. An empty word, "inf", a word that is not a
// number and a leading space (" 30") are all refused, with the word quoted back.
TEST(Options, EachUsageErrorSaysWhatIsWrongInOneLine) {
    // Beyond single values, these cases cover pairs that conflict, --bpm without --beats, and a
    // second plug-in word, whose message names both plug-ins.
    const std::vector<Refusal> cases = {
        {{"--set"}, "--set needs a value"},
        {{"--run"}, "--run needs a value"},
        {{"--loop"}, "--loop needs a value"},
        {{"--fps"}, "--fps needs a value"},
        {{"--loops"}, "--loops needs a value"},
        {{"--bpm"}, "--bpm needs a value"},
        {{"--beats"}, "--beats needs a value"},
        {{"--duration"}, "--duration needs a value"},
        {{"--listen"}, "--listen needs a value"},
        {{"--plot"}, "--plot needs a value"},
        {{"--loop", "0"}, "--loop takes a number above 0 and up to 1000000, not \"0\""},
        {{"--loop", ""}, "--loop takes a number above 0 and up to 1000000, not \"\""},
        {{"--fps", "1001"}, "--fps takes a number above 0 and up to 1000, not \"1001\""},
        {{"--loops", "-1"}, "--loops takes a number above 0 and up to 1000000, not \"-1\""},
        {{"--bpm", "fast"}, "--bpm takes a number above 0 and up to 1000, not \"fast\""},
        {{"--beats", "inf"}, "--beats takes a number above 0 and up to 1000000, not \"inf\""},
        {{"--duration", "1e8"},
         "--duration takes a number above 0 and up to 10000000, not \"1e8\""},
        {{"--fps", " 30"}, "--fps takes a number above 0 and up to 1000, not \" 30\""},
        {{"--set", "Smooth"}, "--set takes NAME=VALUE, not \"Smooth\""},
        {{"--set", "=on"}, "--set takes NAME=VALUE, not \"=on\""},
        {{"--plot", ""}, "--plot needs a file name, e.g. --plot loop.svg"},
        {{"--listen", "0"}, "--listen takes a port from 1 to 65535, not \"0\""},
        {{"--listen", "90.5"}, "--listen takes a port from 1 to 65535, not \"90.5\""},
        {{"--listen", "65536"}, "--listen takes a port from 1 to 65535, not \"65536\""},
        {{"--run", "2"}, "--run takes positions from 0 to 1, not \"2\""},
        {{"--run", "Varnelo8"}, "--run takes positions from 0 to 1, not \"Varnelo8\""},
        {{"--run", "0", "-0.5"}, "--run takes positions from 0 to 1, not \"-0.5\""},
        {{"--run", "0,,1"}, "--run takes positions from 0 to 1, not \"\""},
        {{"--run", "0.5,x"}, "--run takes positions from 0 to 1, not \"x\""},
        {{"--tempo"}, "unknown option \"--tempo\" (see --help)"},
        {{"-x"}, "unknown option \"-x\" (see --help)"},
        {{"Varnelo4", "Varnelo8"}, "one plug-in at a time: \"Varnelo4\" and \"Varnelo8\""},
        {{"--listen", "9000", "--no-listen"},
         "--listen and --no-listen contradict each other; give one"},
        {{"--duration", "3", "--loops", "2"},
         "--duration and --loops both say how long to play; give one"},
        {{"--bpm", "128"}, "--bpm needs --beats (the loop length in beats)"},
        {{"--loop", "1", "--beats", "4"}, "--loop and --beats both give the loop length; give one"},
    };
    // Every case is checked, not just the first failure.
    ExpectRefused(cases);
}

// A decimal comma is refused with the number to write; in --run, where a
// comma also separates positions, only a 0 or 1, a comma and digits reads
// as one (0,5), and the other reading is offered when it plays.
TEST(Options, ADecimalCommaIsRefusedWithTheNumberToWrite) {
    // "0,5,1" has two commas, so it reads as a list and fails on 5. "0,1" and "1,0" could also be
    // two positions, so both readings are offered. "1,000,000" has more than one comma and gets
    // the plain range message. --listen gives its port message for "7,000" rather than a
    // decimal-comma hint.
    const std::vector<Refusal> cases = {
        {{"--run", "0,5"}, "--run: \"0,5\" has a decimal comma; write 0.5"},
        {{"--run", "0", "0,25"}, "--run: \"0,25\" has a decimal comma; write 0.25"},
        {{"--run", "0,1"},
         "--run: \"0,1\" has a decimal comma; write 0.1, or 0 1 for two positions"},
        {{"--run", "1,0"},
         "--run: \"1,0\" has a decimal comma; write 1.0, or 1 0 for two positions"},
        {{"--run", "0,5,1"}, "--run takes positions from 0 to 1, not \"5\""},
        {{"--loop", "1,5"}, "--loop: \"1,5\" has a decimal comma; write 1.5"},
        {{"--fps", "29,97"}, "--fps: \"29,97\" has a decimal comma; write 29.97"},
        {{"--duration", "0,5"}, "--duration: \"0,5\" has a decimal comma; write 0.5"},
        {{"--fps", "1,000,000"}, "--fps takes a number above 0 and up to 1000, not \"1,000,000\""},
        {{"--listen", "7,000"}, "--listen takes a port from 1 to 65535, not \"7,000\""},
    };
    ExpectRefused(cases);
    // These lists are not taken as decimal commas: each part after a comma has a dot, so "0,.5"
    // reads .5 as 0.5.
    const struct {
        std::string list;
        std::vector<float> positions;
    } lists[] = {
        {"0,0.5,1", {0.0f, 0.5f, 1.0f}}, {"0,.5", {0.0f, 0.5f}}, {"1,0.25", {1.0f, 0.25f}}};
    for (const auto& test : lists) {
        const Parsed parsed = Parse({"--run", test.list});
        // A refusal here stops the test, naming the list and the reason.
        ASSERT_TRUE(parsed.options) << test.list << ": " << parsed.error;
        EXPECT_EQ(parsed.options->runList, test.positions) << test.list;
    }
}

// The plot is SVG: a name that says otherwise is refused, with the name to give.
TEST(Options, APlotNameMustEndInSvg) {
    // A wrong or missing extension is replaced by .svg in the suggested name, while the directory
    // is kept. A dot in a directory name ("my.run/loop") is no extension, so .svg is appended. A
    // name with a space is quoted, and ".svgz" is not ".svg".
    ExpectRefused({
        {{"--plot", "out.png"}, "--plot writes an SVG picture: name it out.svg, not \"out.png\""},
        {{"--plot", "runs/loop.PNG"},
         "--plot writes an SVG picture: name it runs/loop.svg, not \"runs/loop.PNG\""},
        {{"--plot", "loop"}, "--plot writes an SVG picture: name it loop.svg, not \"loop\""},
        {{"--plot", "my.run/loop"},
         "--plot writes an SVG picture: name it my.run/loop.svg, not \"my.run/loop\""},
        {{"--plot", "my loop.png"},
         "--plot writes an SVG picture: name it \"my loop.svg\", not \"my loop.png\""},
        {{"--plot", "loop.svgz"},
         "--plot writes an SVG picture: name it loop.svg, not \"loop.svgz\""},
    });
    // The extension is compared without regard to case, and an accepted name is kept exactly as
    // given, case included.
    for (const char* name : {"loop.svg", "LOOP.SVG", "runs/loop.Svg"}) {
        const Parsed parsed = Parse({"--plot", name});
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->plotPath, name);
    }
}

// ---- as the program answers -------------------------------------------------

// A usage error exits 2, any other error 1; --help prints the usage and exits 0.
TEST(Options, TheProgramExitsTwoForAUsageErrorAndZeroForHelp) {
    // RunHost runs the program itself. A usage error writes nothing to stdout and exactly one line
    // to stderr: the "varnelo-host: error: " prefix, the parser's reason and a newline.
    const tests::HostRun usage = tests::RunHost({"--loop", "0"});
    EXPECT_EQ(usage.exitStatus, 2);
    EXPECT_EQ(usage.out, "");
    EXPECT_EQ(usage.err,
              "varnelo-host: error: --loop takes a number above 0 and up to 1000000, not \"0\"\n");

    // A plug-in path that does not exist passes parsing; the program fails afterwards, so it exits
    // 1 rather than 2.
    const tests::HostRun other = tests::RunHost({"/no/such/plugin.so", "--info"});
    EXPECT_EQ(other.exitStatus, 1);

    for (const char* help : {"-h", "--help"}) {
        const tests::HostRun run = tests::RunHost({help});
        EXPECT_EQ(run.exitStatus, 0) << help;
        EXPECT_EQ(run.err, "") << help;
        // rfind starting at position 0 can only match at 0, so this checks that the output begins
        // with the usage line.
        EXPECT_EQ(run.out.rfind("Usage: varnelo-host [PLUGIN] [OPTIONS]\n", 0), 0u) << run.out;
        // Help prints the usage text and nothing else.
        EXPECT_EQ(run.out, varnelohost::UsageText());
    }
}

}  // namespace
