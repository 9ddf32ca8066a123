// varnelo-host's command line, read by CLI11. Each option is declared once,
// with its lines of --help (HelpText.cpp holds the prose around them);
// what each value must be and the words of each usage error are the
// tool's own (OptionValues.cpp).
#include "Options.h"

#include <CLI/CLI.hpp>

#include <functional>

#include "HelpText.h"
#include "OptionValues.h"
#include "Text.h"

namespace varnelohost {

namespace {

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
        app.description(HelpIntroduction());
        app.footer(HelpOutputs());
        app.formatter(HelpLayout());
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
              [this](const std::string& text) { options.listenPort = ListenPort(text); });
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
