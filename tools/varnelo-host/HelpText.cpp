/*
 * Builds the --help text for CLI11. A fixed introduction holds one run-time paragraph that names
 * this build's variants and is wrapped here. The options are laid out by the Layout formatter, and
 * a fixed description of the output follows. Layout's make_help joins the app's description, its
 * non-positional options and its footer. What prose appears therefore depends on what the caller
 * sets as description and footer.
 */
#include "HelpText.h"

#include <CLI/CLI.hpp>

#include <iterator>

#include "Variants.h"

namespace varnelohost {

namespace {

// The plug-ins of this build by their file names: "Varnelo4, Varnelo8,
// Varnelo16 or Varnelo32".
std::string VariantNames() {
    std::string names;
    const std::size_t count = std::size(kVariantNames);
    for (std::size_t at = 0; at < count; ++at) {
        // Every name but the first gets a separator before it: ", " between names and " or "
        // before the last. Three names a, b, c read "a, b or c"; a single name gets none.
        if (at > 0) names += at + 1 == count ? " or " : ", ";
        names += kVariantNames[at];
    }
    return names;
}

// `words` as lines of at most 74 columns: a blank between two words, a
// line end before a word that would pass that.
std::string Wrapped(const std::string& words) {
    std::string text;
    // The index in `text` where the current output line begins; it moves just past each inserted
    // line end.
    std::size_t lineStart = 0;
    for (std::size_t start = 0; start < words.size();) {
        std::size_t end = words.find(' ', start);
        if (end == std::string::npos) end = words.size();
        const std::string word = words.substr(start, end - start);
        if (!text.empty()) {
            // The width of the current line if the word joins it is its length so far, plus one
            // blank, plus the word. A 70-column line and a 4-letter word give 75, which is over
            // 74, so the word starts a new line. The first word is never checked, and a word
            // longer than 74 stays whole on its own line.
            const bool fits = text.size() - lineStart + 1 + word.size() <= 74;
            text += fits ? " " : "\n";
            if (!fits) lineStart = text.size();
        }
        text += word;
        // This skips the single blank that ended the word. A second blank yields an empty word,
        // which is joined with another blank, so runs of blanks survive unless a line breaks
        // there.
        start = end + 1;
    }
    return text;
}

class Layout : public CLI::Formatter {
public:
    // Option names and value fill a 22-column field before each option's description lines.
    Layout() { column_width(22); }

    // The name and mode arguments are ignored. There is no usage line, no positional section and
    // no headings: only the description, each non-positional option in the order get_options
    // returns them, and the footer.
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
        std::string text = app->get_description();
        for (const CLI::Option* option : app->get_options()) {
            // The false tells make_option the option is not positional, matching the filter above.
            if (!option->get_positional()) text += make_option(option, false);
        }
        return text + "\n" + app->get_footer();
    }

    // Short names come first, then long names, each with its dashes and joined by ", ". substr(2)
    // drops the leading ", ", so a short l and a long list read "-l, --list".
    std::string make_option_name(const CLI::Option* option, bool) const override {
        std::string names;
        for (const std::string& name : option->get_snames()) names += ", -" + name;
        for (const std::string& name : option->get_lnames()) names += ", --" + name;
        return names.substr(2);
    }

    // Only the option's type name follows the names, after one blank. An option with none, such as
    // a flag, shows nothing after its names.
    std::string make_option_opts(const CLI::Option* option) const override {
        const std::string value = option->get_type_name();
        return value.empty() ? "" : " " + value;
    }
};

}  // namespace

std::string HelpIntroduction() {
    // The middle paragraph is assembled at run time from the variant names, so it goes through
    // Wrapped. The raw-string paragraphs around it are fixed and broken by hand.
    return R"(Usage: varnelo-host [PLUGIN] [OPTIONS]
       varnelo-host --list [FOLDER]

Loads a FreeFrame GL 1.x plug-in as a VJ host does, shows what the host's
plug-in browser shows, and plays its "Run" parameter from 0 to 1 like a
clip position, while it listens where the plug-in sends and prints every
OSC message or bundle that arrives.

)" +
           Wrapped(
               "PLUGIN is a path to the library, or a plug-in from the plug-in folder "
               "next to this program by its file name (" +
               VariantNames() +
               ") or by the name a host shows (\"Varnelo 8\"); the "
               "default is " +
               kVariantNames[0] +
               ". A name it cannot find gets the list "
               "of plug-ins found and the nearest name. Without --set \"OSC command=...\", "
               "a plug-in with that parameter gets \"/fader f[0:255]\".") +
           R"(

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
}

std::string HelpOutputs() {
    return R"(Plain output:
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
}

// Each call makes a new Layout and returns it as the base type that CLI11 formatters are set
// through.
std::shared_ptr<CLI::FormatterBase> HelpLayout() { return std::make_shared<Layout>(); }

}  // namespace varnelohost
