// varnelo-host's command line, read by CLI11. Each option is declared once,
// with its line of --help; what its value must be and the words of each
// usage error are the tool's own.
#include "Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

#include "Text.h"

namespace varnelohost {

namespace {

// The text around the options in --help.
const char* const kIntroduction = R"(Usage: varnelo-host [PLUGIN] [OPTIONS]
       varnelo-host --list [FOLDER]

Loads a FreeFrame GL 1.x plug-in as a VJ host does, shows what the host's
plug-in browser shows, and plays its "Run" parameter from 0 to 1 like a
clip position, while it listens where the plug-in sends and prints every
OSC message or bundle that arrives.

PLUGIN is a path to the library, or a plug-in from the plug-in folder next
to this program by its file name (Varnelo4, Varnelo8, Varnelo16 or
Varnelo32) or by the name a host shows ("Varnelo 8"); the default is
Varnelo4. A name it cannot find gets the list of plug-ins found and the
nearest name. Without --set "OSC command=...", a plug-in with that
parameter gets "/fader f[0:255]".

Where it listens: on 127.0.0.1 only, at the port of the command's
destination URL (osc.udp://127.0.0.1:9000/fader f[0:255]); without one, at
the port the plug-ins of this build send to (127.0.0.1:7000 unless the
build names another), or the port --listen gives. A command that sends to
another machine is not listened for: the host says so and counts what was
due.

Before playing, the host tells how the plug-in reads the OSC command (its
address, int32 or float32, the range of values sent, and where it sends)
and warns, with a hint, of what is likely a mistake: an empty command, a
destination URL the plug-in refuses (it then sends nothing) or one written
without osc.udp://, an address without a leading "/" or with a blank
inside, more than one blank, a tab or a comma where the blank belongs, a
type letter other than f and i, a range in round, curly or angle brackets
or in none, a range the plug-in drops, one without its "]" or with text
after it, a min or max that is not a number, not finite, or beyond int32
for int32 values, curly quotes, a byte-order mark, non-breaking or
full-width characters, a command longer than the 2047 characters the
plug-in keeps. Where it can tell what was meant, each hint ends with the
command as meant, which reads with no warning. It explains; the plug-in
still sends what it sends.

)";

const char* const kOutputs = R"(Plain output:
  "param" and "set" lines; then how the plug-in reads its command:
    command default "/fader f[0:255]" (no --set "OSC command=..." given)
    command address "/fader" float32 range 0 255
    command address "/x" float32 range 0 1 (no range: 0..1 applies)
    command destination built-in | osc.udp://HOST:PORT | refused
    warning WHAT: ...; HINT
  "note WHY" when the host does not listen where the plug-in sends;
  "play frames=N fps=F seconds=S listen=127.0.0.1:PORT|no draw=yes|no";
  "recv ADDRESS ,TAGS VALUE..." per datagram (a bundle reads "recv bundle
  TIMETAG ADDRESS ,TAGS VALUE..."); one that is not OSC 1.0 reads "recv
  invalid N bytes: REASON", and the first of each kind is followed by a
  "hint" line. Then one "summary" line:
    summary frames=N listen=127.0.0.1:PORT received=N messages=N bundles=N
            invalid=N due=N
  received: the datagrams that arrived where the host listened; due: the
  values the plug-in was due to send by its step rule (each step "Run"
  entered, every set with Smooth on, each step edit with Step follow on),
  whether or not they went out. Not listening, it reads
    summary frames=N listen=no due=N
  When nothing arrived where the host listened, a "hint" line says so and
  where the datagrams more likely went; when the host did not listen, where
  the values due went and how many; for a refused URL, that none went out.
  With --plot, "plot FILE" once the picture is written; with --frames,
  "drawn=N unchanged=N" in the summary.
Errors: one line on stderr (a list of the plug-ins found may follow) and a
non-zero exit.
)";

// A usage error in the tool's words: thrown by the option callbacks while
// CLI11 reads the command line, caught by ParseOptions.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole of `text` as a finite double, or nothing.
std::optional<double> ParseNumber(const std::string& text) {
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
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return;
    std::string pointed = text;
    pointed[comma] = '.';
    if (!ParseNumber(pointed)) return;
    throw UsageError(option + ": " + Quote(text) + " has a decimal comma; write " + pointed +
                     other);
}

// A number above 0 and up to `most`, for the option `option`.
double PositiveNumber(const std::string& option, const std::string& text, double most) {
    const std::optional<double> value = ParseNumber(text);
    if (!value) RefuseDecimalComma(option, text);
    if (!value || *value <= 0.0 || *value > most) {
        throw UsageError(option + " takes a number above 0 and up to " +
                         std::to_string(static_cast<long>(most)) + ", not " + Quote(text));
    }
    return *value;
}

// --listen PORT: a whole number from 1 to 65535.
std::uint16_t Port(const std::string& text) {
    const std::optional<double> value = ParseNumber(text);
    if (!value || *value < 1.0 || *value > 65535.0 || *value != std::floor(*value))
        throw UsageError("--listen takes a port from 1 to 65535, not " + Quote(text));
    return static_cast<std::uint16_t>(*value);
}

// The positions of one --run word, numbers from 0 to 1 separated by
// commas; nothing, with the first item that is none in `bad`, otherwise.
std::optional<std::vector<float>> ListedPositions(const std::string& word, std::string* bad) {
    std::vector<float> positions;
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

// One --run word. A 0 or 1, a comma and digits only (0,5 0,25 1,0) is one
// position written with a decimal comma, never a list: it is refused, with
// its reading as a list offered where that list plays.
void AppendPositions(const std::string& word, std::vector<float>* positions) {
    std::string bad;
    const std::optional<std::vector<float>> listed = ListedPositions(word, &bad);
    if (word.size() > 2 && (word[0] == '0' || word[0] == '1') && word[1] == ',' &&
        word.find_first_not_of("0123456789", 2) == std::string::npos) {
        const std::string asList = word.substr(0, 1) + " " + word.substr(2);
        RefuseDecimalComma("--run", word, listed ? ", or " + asList + " for two positions" : "");
    }
    if (!listed) throw UsageError("--run takes positions from 0 to 1, not " + Quote(bad));
    positions->insert(positions->end(), listed->begin(), listed->end());
}

bool LooksLikePositions(const std::string& word) {
    return !word.empty() && word.find_first_not_of("0123456789.,eE+-") == std::string::npos;
}

// --plot FILE: the picture is SVG, so the name ends in .svg (in any case).
std::string PlotName(const std::string& path) {
    if (path.empty()) throw UsageError("--plot needs a file name, e.g. --plot loop.svg");
    const std::size_t nameStart = path.find_last_of("/\\") + 1;  // npos + 1 is 0
    const std::string name = path.substr(nameStart);
    if (name.size() >= 4 && Lower(name.substr(name.size() - 4)) == ".svg") return path;
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == 0 || dot == std::string::npos ? name : name.substr(0, dot);
    throw UsageError("--plot writes an SVG picture: name it " +
                     Bare(path.substr(0, nameStart) + stem + ".svg") + ", not " + Quote(path));
}

// --help: the introduction, the options in the order declared, each with
// its names, its value and its lines, then what the outputs read.
class HelpLayout : public CLI::Formatter {
public:
    HelpLayout() { column_width(22); }

    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
        std::string text = app->get_description();
        for (const CLI::Option* option : app->get_options()) {
            if (!option->get_positional()) text += make_option(option, false);
        }
        return text + "\n" + app->get_footer();
    }

    std::string make_option_name(const CLI::Option* option, bool) const override {
        std::string names;
        for (const std::string& name : option->get_snames()) names += ", -" + name;
        for (const std::string& name : option->get_lnames()) names += ", --" + name;
        return names.substr(2);
    }

    std::string make_option_opts(const CLI::Option* option) const override {
        const std::string value = option->get_type_name();
        return value.empty() ? "" : " " + value;
    }
};

class CommandLine {
public:
    CommandLine() { Declare(); }

    // The options of argv[1..argc); throws UsageError or CLI::ParseError.
    Options Read(int argc, const char* const* argv) {
        app.parse(argc, argv);
        for (const std::string& extra : app.remaining()) {
            if (extra.size() > 1 && extra[0] == '-')
                throw UsageError("unknown option " + Quote(extra) + " (see --help)");
            pluginWords.push_back(extra);
        }
        pluginWords.insert(pluginWords.begin(), positionalWords.begin(), positionalWords.end());
        if (pluginWords.size() > 1) {
            throw UsageError("one plug-in at a time: " + Quote(pluginWords[0]) + " and " +
                             Quote(pluginWords[1]));
        }
        if (!pluginWords.empty()) options.plugin = pluginWords.front();
        CheckTogether();
        return options;
    }

    // A CLI11 error in the tool's words where the tool has some: an option
    // left without its value (CLI11's message starts with the option's name
    // and a colon) reads "--plot needs a value"; others as CLI11 words them.
    std::string Explain(const CLI::ParseError& error) const {
        const std::string text = error.what();
        const std::string option = text.substr(0, text.find(':'));
        const bool missingValue = dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr &&
                                  app.get_option_no_throw(option) != nullptr;
        return missingValue ? option + " needs a value" : text;
    }

    std::string Help() const { return app.help(); }

private:
    void Declare() {
        app.description(kIntroduction);
        app.footer(kOutputs);
        app.formatter(std::make_shared<HelpLayout>());
        app.set_help_flag();  // -h and --help are declared below, in their place
        app.allow_extras();   // unknown options are refused in Read, in the tool's words
        app.add_option("PLUGIN", positionalWords);
        Switch("--list",
               "list the plug-ins found next to this program, or with\n"
               "a FOLDER (a host's plug-in folder) every plug-in library\n"
               "there, each with the name a host shows or why it does\n"
               "not load; then stop",
               [this] { options.list = true; });
        Switch("--info", "show the plug-in and its parameters, then stop",
               [this] { options.infoOnly = true; });
        Value("--set", "NAME=VALUE",
              "set a parameter by name after instantiating; numbers\n"
              "from 0 to 1, switches on/off, texts as they stand",
              [this](const std::string& text) { Set(text); });
        Number("--loop", "SECONDS", 1e6, &options.loopSeconds, "loop length (default 2)");
        Number("--beats", "B", 1e6, &loopBeats, "loop length in beats, at the tempo of --bpm");
        Number("--bpm", "T", 1000.0, &tempo, "tempo of --beats (default 120)");
        Number("--fps", "F", 1000.0, &options.framesPerSecond, "frames per second (default 60)");
        Number("--loops", "L", 1e6, &options.loops, "play L loops (default 2)");
        Number("--duration", "SECONDS", 1e7, &options.durationSeconds, "play this long instead");
        app.add_option_function<std::vector<std::string>>(
               "--run", [this](const std::vector<std::string>& words) { Run(words); },
               "play these \"Run\" positions instead, one per frame:\n"
               "numbers from 0 to 1 written with a decimal point,\n"
               "separated by blanks or commas (0 0.25 1, 0,0.25,1);\n"
               "0,5 or 1,0 reads as a decimal comma and is refused")
            ->type_name("V [V ...]")
            ->trigger_on_parse();
        Switch("--fast", "play the frames back to back, not in real time",
               [this] { options.fast = true; });
        Switch("--frames",
               "draw every frame through the plug-in in a headless\n"
               "EGL context and check the picture passes unchanged",
               [this] { options.frames = true; });
        Value("--listen", "PORT",
              "listen on 127.0.0.1:PORT, for a plug-in built to send\n"
              "there (a command with a destination URL needs none)",
              [this](const std::string& text) { options.listenPort = Port(text); });
        Switch("--no-listen",
               "leave the port to another receiver (oscdump 7000);\n"
               "the summary counts what the plug-in was due to send",
               [this] { options.listen = false; });
        Value("--plot", "FILE.svg",
              "write a picture of the run at the end: the steps as\n"
              "bars along \"Run\", each datagram received as a point\n"
              "over the step it was sent for at the value sent, and\n"
              "\"Run\" over the time of play",
              [this](const std::string& text) { options.plotPath = PlotName(text); });
        Switch("--plain", "one line per datagram (the default off a terminal)",
               [this] { options.view = View::kPlain; });
        Switch("--live", "the live view (the default on a terminal)",
               [this] { options.view = View::kLive; });
        Switch("-h,--help", "this text", [this] { options.help = true; });
    }

    // Each option takes effect as it is read, so that the last of
    // --plain and --live counts and errors come in command-line order.
    void Switch(const std::string& names, const std::string& help,
                const std::function<void()>& take) {
        app.add_flag_callback(names, take, help)->trigger_on_parse();
    }

    void Value(const std::string& name, const std::string& value, const std::string& help,
               const std::function<void(const std::string&)>& take) {
        app.add_option_function<std::string>(name, take, help)
            ->type_name(value)
            ->trigger_on_parse();
    }

    template <typename Target>
    void Number(const std::string& name, const std::string& value, double most, Target* target,
                const std::string& help) {
        Value(name, value, help, [name, most, target](const std::string& text) {
            *target = PositiveNumber(name, text, most);
        });
    }

    void Set(const std::string& assignment) {
        const std::size_t equals = assignment.find('=');
        if (equals == std::string::npos || equals == 0)
            throw UsageError("--set takes NAME=VALUE, not " + Quote(assignment));
        options.settings.push_back({assignment.substr(0, equals), assignment.substr(equals + 1)});
    }

    // The words CLI11 gives one --run, up to the next option: positions,
    // the first always; from the first later word that is no positions on,
    // plug-in names ("--run 0 0.5 Varnelo8").
    void Run(const std::vector<std::string>& words) {
        for (std::size_t at = 0; at < words.size(); ++at) {
            if (at > 0 && !LooksLikePositions(words[at])) {
                pluginWords.insert(pluginWords.end(),
                                   words.begin() + static_cast<std::ptrdiff_t>(at), words.end());
                return;
            }
            AppendPositions(words[at], &options.runList);
        }
    }

    // What two options say together.
    void CheckTogether() {
        if (options.listenPort && !options.listen)
            throw UsageError("--listen and --no-listen contradict each other; give one");
        if (options.durationSeconds && app.count("--loops") > 0)
            throw UsageError("--duration and --loops both say how long to play; give one");
        if (loopBeats) {
            options.loopSeconds = *loopBeats * 60.0 / tempo;
            options.beatSeconds = 60.0 / tempo;
        }
        if (app.count("--bpm") > 0 && !loopBeats)
            throw UsageError("--bpm needs --beats (the loop length in beats)");
        if (loopBeats && app.count("--loop") > 0)
            throw UsageError("--loop and --beats both give the loop length; give one");
    }

    CLI::App app{"", "varnelo-host"};
    Options options;
    std::optional<double> loopBeats;
    double tempo = 120.0;
    std::vector<std::string> positionalWords;  // PLUGIN
    std::vector<std::string> pluginWords;      // after --run's positions, then unknown words
};

}  // namespace

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string* error) {
    CommandLine commandLine;
    try {
        return commandLine.Read(argc, argv);
    } catch (const UsageError& usage) {
        *error = usage.what();
    } catch (const CLI::ParseError& parse) {
        *error = commandLine.Explain(parse);
    }
    return std::nullopt;
}

std::string UsageText() { return CommandLine().Help(); }

}  // namespace varnelohost
