// The likely mistakes in a command's structure, read with the plug-in's
// own parser: where it sends, the address, the type letter and the range.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CommandMistakes.h"
#include "CommandReport.h"
#include "NumberReader.h"
#include "OscCommand.h"
#include "Text.h"

namespace varnelohost {

namespace {

static_assert(sequencer::kNotFound == std::string::npos, "the parser's offsets are string offsets");
constexpr std::size_t kNone = std::string::npos;

// Blanks as the number reader skips them; only ' ' ends an address.
const char* const kWhiteSpace = " \t\n\v\f\r";
const char* const kUdpUrl = "osc.udp://";
// An example port for a URL that has none that reads: where Resolume and
// the plug-ins' built-in destination listen.
const char* const kExamplePort = "7000";

bool IsWhite(char c) { return c != '\0' && std::strchr(kWhiteSpace, c) != nullptr; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// What a number in a range may begin with.
bool StartsNumber(char c) { return IsDigit(c) || c == '-' || c == '+' || c == '.'; }

std::string Replaced(const std::string& text, std::size_t at, std::size_t length,
                     const std::string& with) {
    return text.substr(0, at) + with + text.substr(at + length);
}

// The command and how the plug-in reads it.
struct Reading {
    std::string text;
    sequencer::ParsedCommand parsed;
    std::string address;

    explicit Reading(const std::string& command)
        : text(command), parsed(sequencer::ParseOscCommand(command.c_str())) {
        address = text.substr(parsed.pathStart, parsed.pathLength);
    }

    bool Refused() const { return parsed.destination.kind == sequencer::DestinationKind::kRefused; }
    bool HasBlank() const { return parsed.blank != kNone; }
    // The character right after the blank; '\0' when none.
    char AfterBlank() const { return HasBlank() ? text.c_str()[parsed.blank + 1] : '\0'; }
};

// What the plug-in sends with the command: "the plug-in sends int32 1..12
// to "/scene"", or that it sends nothing.
std::string Effect(const Reading& reading) {
    if (reading.Refused()) return "the plug-in sends nothing at all";
    return std::string("the plug-in sends ") +
           (reading.parsed.sendInteger ? "int32 " : "float32 ") +
           FloatText(reading.parsed.rangeMin) + ".." + FloatText(reading.parsed.rangeMax) + " to " +
           ShownText(reading.address);
}

// The command's text from `start` up to `end` (npos: to its end).
std::string Between(const std::string& text, std::size_t start, std::size_t end) {
    return text.substr(start, end == kNone ? end : end - start);
}

// The range as it stands in the command: from "[" to "]" or the end.
std::string RangeShown(const Reading& reading) {
    const std::size_t close = reading.text.find(']', reading.parsed.rangeOpen);
    return ShownText(
        Between(reading.text, reading.parsed.rangeOpen, close == kNone ? close : close + 1));
}

using Findings = std::vector<Finding>;

void Add(Findings* findings, const std::string& what, const std::string& how,
         std::optional<std::string> mended = std::nullopt) {
    findings->push_back({what, how, std::move(mended)});
}

// ---- alone when they apply ---------------------------------------------------

bool CheckEmpty(const Reading& reading, Findings* findings) {
    if (!reading.text.empty()) return false;
    Add(findings,
        "the OSC command is empty: the plug-in sends to the empty address, which is not OSC 1.0 "
        "(an address begins with \"/\"): a receiver that dispatches by address matches nothing, "
        "though some, such as oscdump, print it",
        "type an OSC command first, e.g. --set " + Quote("OSC command=/fader f[0:255]"));
    return true;
}

// The parts of a destination written at the front of a command:
// scheme "://" host [":" port] and the rest, which should begin with "/".
struct UrlParts {
    std::string scheme;  // "" when written without one
    std::string host;
    std::string port;  // "" when none
    bool hasPort = false;
    std::string rest;  // from the OSC address on
};

UrlParts SplitUrl(const std::string& text, std::size_t hostStart) {
    UrlParts parts;
    parts.scheme = text.substr(0, hostStart);
    std::size_t at = hostStart;
    while (at < text.size() && text[at] != ':' && text[at] != '/' && !IsWhite(text[at])) ++at;
    parts.host = Between(text, hostStart, at);
    if (at < text.size() && text[at] == ':') {
        parts.hasPort = true;
        const std::size_t portStart = ++at;
        while (at < text.size() && text[at] != '/' && !IsWhite(text[at])) ++at;
        parts.port = Between(text, portStart, at);
    }
    parts.rest = text.substr(at);
    return parts;
}

bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == kNone;
}

// The port as the plug-in takes it, 1 .. 65535, or an example one.
std::string PortOrExample(const UrlParts& parts) {
    if (AllDigits(parts.port) && parts.port.size() <= 5) {
        const long number = std::strtol(parts.port.c_str(), nullptr, 10);
        if (number >= 1 && number <= 65535) return parts.port;
    }
    return kExamplePort;
}

// The URL written the way the plug-in reads it, keeping what it can: none
// for a host that is no IPv4 address in numbers (the host cannot know it).
std::optional<std::string> MendedUrl(const UrlParts& parts) {
    const std::string url = kUdpUrl + parts.host + ":" + PortOrExample(parts);
    const std::string rest =
        parts.rest.empty() || parts.rest[0] != '/' ? "/fader" + parts.rest : parts.rest;
    const std::string mended = url + rest;
    if (sequencer::ParseOscCommand(mended.c_str()).destination.problem ==
        sequencer::UrlProblem::kHost)
        return std::nullopt;
    return mended;
}

std::string WhyRefused(sequencer::UrlProblem problem) {
    switch (problem) {
    case sequencer::UrlProblem::kProtocol: return "its protocol is not osc.udp";
    case sequencer::UrlProblem::kHost:
        return "its host is neither an IPv4 address in numbers nor localhost (the plug-in looks "
               "up no names)";
    case sequencer::UrlProblem::kPort: return "it has no port from 1 to 65535 after the host";
    default: return "no OSC address beginning with \"/\" follows its port";
    }
}

bool CheckRefusedUrl(const Reading& reading, Findings* findings) {
    if (!reading.Refused()) return false;
    const std::size_t hostStart = reading.text.find("://") + 3;
    std::string how = "write it as osc.udp://ADDRESS:PORT followed at once by the OSC address";
    if (reading.parsed.destination.problem == sequencer::UrlProblem::kHost)
        how += ", with the receiver's IPv4 address in numbers";
    Add(findings,
        "the destination URL " + ShownText(reading.text.substr(0, reading.parsed.pathStart)) +
            " is refused, as " + WhyRefused(reading.parsed.destination.problem) +
            ": the plug-in sends nothing at all with this command",
        how, MendedUrl(SplitUrl(reading.text, hostStart)));
    return true;
}

// A host as the plug-in reads it: "localhost", or four numbers and dots.
bool LooksLikeHost(const std::string& host) {
    if (Lower(host) == "localhost") return true;
    int dots = 0;
    for (const char c : host) {
        if (c == '.') {
            ++dots;
        } else if (!IsDigit(c)) {
            return false;
        }
    }
    return dots == 3;
}

// The length of what stands before a URL's host: a scheme, ":" and one
// to three "/" ("udp://", "OSC.UDP://", "osc.udp:/"); 0 when none.
std::size_t SchemeLength(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == kNone || colon == 0 || !IsLetter(text[0]) ||
        Lower(text.substr(0, colon)) == "localhost")
        return 0;
    if (text.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.+-") != colon)
        return 0;
    std::size_t end = colon + 1;
    while (end < text.size() && end < colon + 4 && text[end] == '/') ++end;
    return end > colon + 1 ? end : 0;
}

// A destination the parser does not take as one, as it does not begin with
// "osc.udp://" in lower case: "udp://127.0.0.1:9000/x", "OSC.UDP://...",
// "127.0.0.1:9000/x". The plug-in then sends to its built-in destination,
// with all of it as the address.
bool CheckUrlWithoutOscUdp(const Reading& reading, Findings* findings) {
    if (reading.parsed.destination.kind != sequencer::DestinationKind::kDefault ||
        reading.address.empty() || reading.address[0] == '/')
        return false;
    const std::string& text = reading.text;
    const std::size_t hostStart = SchemeLength(text);
    const UrlParts parts = SplitUrl(text, hostStart);
    if (!parts.hasPort || (hostStart == 0 && !LooksLikeHost(parts.host))) return false;
    const std::string front = Between(text, 0, text.size() - parts.rest.size());
    std::string what = "the command begins with " + ShownText(front) + ", which the plug-in ";
    what += hostStart == 0 ? "does not read as a destination without \"osc.udp://\" in front"
                           : "does not read as a destination: only \"osc.udp://\", in lower case, "
                             "begins one";
    Add(findings,
        what + ", so it sends to its built-in destination with all of it as the address, " +
            ShownText(reading.address) + ", which is not OSC 1.0",
        "begin the destination with osc.udp://", kUdpUrl + text.substr(hostStart));
    return true;
}

bool CheckBlankFirst(const Reading& reading, Findings* findings) {
    const std::string& text = reading.text;
    if (!IsWhite(text[0])) return false;
    const std::size_t start = text.find_first_not_of(kWhiteSpace);
    const std::optional<std::string> mended =
        start == kNone ? std::nullopt : std::optional<std::string>(text.substr(start));
    if (text[0] == ' ') {
        Add(findings,
            "the command begins with a blank, so the plug-in takes all of it as the address, "
            "which does not begin with \"/\"",
            "remove the blank", mended);
    } else {
        Add(findings,
            "the command begins with " + ShownText(text.substr(0, 1)) + ", so " + Effect(reading) +
                ", an address that does not begin with \"/\"",
            "remove it", mended);
    }
    return true;
}

// ---- the address -------------------------------------------------------------

void CheckSlash(const Reading& reading, Findings* findings) {
    if (reading.address.empty() || reading.address[0] == '/') return;
    Add(findings,
        "the address " + ShownText(reading.address) +
            " does not begin with \"/\", so what the plug-in sends is not OSC 1.0: a receiver "
            "that dispatches by address matches nothing (oscdump prints it all the same)",
        "begin the address with \"/\"", Replaced(reading.text, reading.parsed.pathStart, 0, "/"));
}

// A command without a blank: the first white space other than a blank in
// its address, where the blank belongs; npos when none.
std::size_t BlankLookalike(const Reading& reading) {
    if (reading.HasBlank()) return kNone;
    const std::size_t found = reading.text.find_first_of(kWhiteSpace + 1, reading.parsed.pathStart);
    return found < reading.parsed.pathStart + reading.parsed.pathLength ? found : kNone;
}

// ",f" or ";i" where " f" belongs, as OSC type tags are written: the
// offset of the comma in a command without a blank; npos when none.
std::size_t TypeTagComma(const Reading& reading) {
    if (reading.HasBlank()) return kNone;
    const std::string& text = reading.text;
    for (std::size_t at = text.find_first_of(",;", reading.parsed.pathStart); at != kNone;
         at = text.find_first_of(",;", at + 1)) {
        const char letter = text.c_str()[at + 1];
        const char after = text.c_str()[at + 2];
        if ((letter == 'f' || letter == 'i') && (after == '\0' || after == '[')) return at;
    }
    return kNone;
}

// Only a blank ends the address: a tab, a comma or nothing at all where it
// belongs makes all of the command the address.
void CheckNoBlank(const Reading& reading, Findings* findings) {
    if (reading.HasBlank()) return;
    const std::string& text = reading.text;
    const std::string wholeAddress =
        "only a blank ends the address, so the plug-in takes all of it as the address and sends "
        "float32 0..1";
    if (const std::size_t lookalike = BlankLookalike(reading); lookalike != kNone) {
        Add(findings,
            "the command has " + ShownText(text.substr(lookalike, 1)) +
                " where a blank belongs: " + wholeAddress,
            "put a blank in its place", Replaced(text, lookalike, 1, " "));
        return;
    }
    if (const std::size_t comma = TypeTagComma(reading); comma != kNone) {
        Add(findings,
            "the command has " + ShownText(text.substr(comma, 2)) +
                " where a blank and the type letter belong (a type tag is written so in OSC "
                "messages, not in this command): " +
                wholeAddress,
            "put a blank in place of " + ShownText(text.substr(comma, 1)),
            Replaced(text, comma, 1, " "));
        return;
    }
    const std::size_t open = text.find('[', reading.parsed.pathStart);
    if (open == kNone || open == reading.parsed.pathStart) return;
    Add(findings,
        "the command has no blank, so the plug-in takes all of it as the address and sends "
        "float32 0..1",
        "put a blank and a type letter before the range", Replaced(text, open, 0, " f"));
}

// ---- blanks, type letter and range -------------------------------------------

struct Word {
    std::size_t start;
    std::size_t end;
};

// The words after the address, split at runs of white space.
std::vector<Word> WordsAfterAddress(const Reading& reading) {
    std::vector<Word> words;
    const std::string& text = reading.text;
    std::size_t at = text.find_first_not_of(kWhiteSpace, reading.parsed.blank);
    while (at != kNone) {
        const std::size_t end = std::min(text.find_first_of(kWhiteSpace, at), text.size());
        words.push_back({at, end});
        at = text.find_first_not_of(kWhiteSpace, end);
    }
    return words;
}

// A word that is a type letter as meant, with what may follow it: "f",
// "i[1:12]", "i(1:12)", "i1:12", ",f[0:1]".
bool IsTypeWord(const std::string& text, const Word& word) {
    std::size_t at = word.start;
    if (text[at] == ',') ++at;
    if (at >= word.end || std::strchr("fiFI", text[at]) == nullptr) return false;
    return at + 1 == word.end || std::strchr("[({<", text[at + 1]) != nullptr ||
           StartsNumber(text[at + 1]);
}

// "/layer 1/opacity f": the address ends at the first blank, and what the
// person took for its rest is read as the type letter. True when found:
// the type letter and range are then not looked at, as they are not what
// the plug-in reads them from.
bool CheckBlankInAddress(const Reading& reading, Findings* findings) {
    const std::vector<Word> words = WordsAfterAddress(reading);
    if (words.size() < 2 || IsTypeWord(reading.text, words[0])) return false;
    std::size_t type = 1;
    while (type < words.size() && !IsTypeWord(reading.text, words[type])) ++type;
    if (type == words.size()) return false;
    const std::string& text = reading.text;
    std::string mended = text.substr(0, reading.parsed.blank);
    for (std::size_t at = 0; at < type; ++at)
        mended += Between(text, words[at].start, words[at].end);
    for (std::size_t at = type; at < words.size(); ++at)
        mended += " " + Between(text, words[at].start, words[at].end);
    Add(findings,
        "the address " + ShownText(Between(text, reading.parsed.pathStart, words[type - 1].end)) +
            " holds a blank, and the address ends at the first one, so " + Effect(reading),
        "remove the blanks inside the address", mended);
    return true;
}

void CheckBlanks(const Reading& reading, Findings* findings) {
    const std::string& text = reading.text;
    const std::size_t next = text.find_first_not_of(kWhiteSpace, reading.parsed.blank);
    if (next == kNone || next == reading.parsed.blank + 1) return;
    Add(findings,
        "more than one blank follows the address: the plug-in takes the type letter " +
            ShownText(text.substr(reading.parsed.blank + 1, 1)) +
            " from right after the first, so " + Effect(reading),
        "leave one blank between the address and the type letter",
        Replaced(text, reading.parsed.blank, next - reading.parsed.blank, " "));
}

// The letter after the blank picks the type: only "i" means int32.
void CheckTypeLetter(const Reading& reading, Findings* findings) {
    const char letter = reading.AfterBlank();
    if (letter == '\0' || IsWhite(letter) || letter == 'i' || letter == 'f') return;
    const std::string& text = reading.text;
    const std::size_t at = reading.parsed.blank + 1;
    const char next = text.c_str()[at + 1];
    if (letter == ',' && (next == 'f' || next == 'i')) {
        Add(findings,
            "the type letter has a comma before it (" + ShownText(text.substr(at, 2)) +
                "), as OSC messages write type tags: the plug-in takes the comma for the type "
                "letter, so it sends float32",
            "write the letter alone", Replaced(text, at, 1, ""));
    } else if (letter == '[') {
        Add(findings,
            "the range follows the blank without a type letter, so the plug-in sends float32",
            "write f[...] for float32 or i[...] for int32", Replaced(text, at, 0, "f"));
    } else if (std::strchr("({<", letter) != nullptr || StartsNumber(letter)) {
        Add(findings, "no type letter follows the blank, so the plug-in sends float32",
            "write f (float32) or i (int32) after the blank", Replaced(text, at, 0, "f"));
    } else if (letter == 'I' || letter == 'F') {
        const std::string lower(1, static_cast<char>(letter - 'A' + 'a'));
        Add(findings,
            "the type letter " + ShownText(std::string(1, letter)) +
                " is upper-case, so the plug-in sends float32",
            "write a lower-case " + lower, Replaced(text, at, 1, lower));
    } else {
        std::size_t end = at;
        while (IsLetter(text.c_str()[end])) ++end;
        Add(findings,
            "the type letter " + ShownText(text.substr(at, 1)) +
                " is neither i (int32) nor f (float32), so the plug-in sends float32",
            "write f or i after the blank", Replaced(text, at, std::max(end, at + 1) - at, "f"));
    }
}

// After a type letter with no "[" anywhere: a range in other brackets,
// numbers with no brackets, or other text, all of which the plug-in
// ignores.
void CheckAfterTypeLetter(const Reading& reading, Findings* findings) {
    if (reading.parsed.rangeOpen != kNone || IsWhite(reading.AfterBlank())) return;
    const std::string& text = reading.text;
    std::size_t tail = reading.parsed.blank + 1;
    if (text.c_str()[tail] == ',') ++tail;
    // Without a letter CheckTypeLetter speaks; mended, this comes next.
    if (!IsLetter(text.c_str()[tail])) return;
    while (IsLetter(text.c_str()[tail])) ++tail;
    const std::size_t start = text.find_first_not_of(kWhiteSpace, tail);
    if (start == kNone) return;
    const char first = text[start];
    const std::string why = ": only square brackets make a range, so " + Effect(reading);
    if (const char* open = std::strchr("({<", first); open != nullptr && first != '\0') {
        static const char* const kNames[] = {"round", "curly", "angle"};
        const char closer = ")}>"[open - "({<"];
        const std::size_t close = text.find(closer, start + 1);
        const std::size_t innerEnd = close == kNone ? text.size() : close;
        const std::string rest = close == kNone ? "" : text.substr(close + 1);
        Add(findings,
            "the range " + ShownText(Between(text, start, close == kNone ? close : close + 1)) +
                " stands in " + kNames[open - "({<"] + " brackets" + why,
            "write it in square brackets, as [min:max]",
            text.substr(0, tail) + "[" + Between(text, start + 1, innerEnd) + "]" + rest);
        return;
    }
    const std::size_t end = std::min(text.find_first_of(kWhiteSpace, start), text.size());
    const std::string word = Between(text, start, end);
    if (StartsNumber(first) && word.find(':') != kNone) {
        Add(findings,
            "the numbers " + ShownText(word) + " follow the type letter without square brackets" +
                why,
            "put them in square brackets",
            text.substr(0, tail) + "[" + word + "]" + text.substr(end));
    } else if (StartsNumber(first)) {
        Add(findings, ShownText(word) + " follows the type letter, not a range [min:max]" + why,
            "write the range as [min:max], e.g. [0:255]");
    } else {
        Add(findings,
            "the command goes on after its type letter with " + ShownText(text.substr(start)) +
                ", which the plug-in ignores",
            "remove it", text.substr(0, tail));
    }
}

// What stands between "[" and "]", with one ",", ";", ".." or "-" (not as
// a sign) where ":" belongs mended; none when there is no such one.
std::optional<std::string> RangeWithColon(const std::string& inner) {
    for (const char* separator : {",", ";", "..", "-"}) {
        const std::size_t at = inner.find(separator, 1);
        if (at == kNone || inner.find(separator, at + 1) != kNone) continue;
        if (*separator == '-' && !IsDigit(inner[at - 1]) && inner[at - 1] != '.') continue;
        return Replaced(inner, at, std::strlen(separator), ":");
    }
    return std::nullopt;
}

// A "[" the parser finds and a range it drops.
void CheckRangeDropped(const Reading& reading, Findings* findings) {
    const sequencer::ParsedCommand& parsed = reading.parsed;
    if (parsed.rangeRead || parsed.rangeOpen == kNone || parsed.rangeOpen == parsed.pathStart)
        return;
    const std::string& text = reading.text;
    const std::string shown = RangeShown(reading);
    if (parsed.rangeColon == kNone) {
        const std::size_t close = text.find(']', parsed.rangeOpen);
        const std::optional<std::string> inner =
            RangeWithColon(Between(text, parsed.rangeOpen + 1, close));
        Add(findings,
            "the range " + shown +
                " has no \":\" between min and max, so the plug-in drops it and sends 0..1",
            "write it as \"[min:max]\", e.g. \"[0:255]\"",
            inner ? std::optional<std::string>(text.substr(0, parsed.rangeOpen + 1) + *inner +
                                               (close == kNone ? "" : text.substr(close)))
                  : std::nullopt);
    } else {
        Add(findings,
            "the range " + shown +
                " has nothing before its \":\", so the plug-in drops it and "
                "sends 0..1",
            "give a min, e.g. \"[0:255]\"", Replaced(text, parsed.rangeColon, 0, "0"));
    }
}

enum class NumberText { kWhole, kPartly, kNone };

// Whether a range text is a number as a whole, only the start of it, or
// not at all, by where the plug-in's own number reader stops.
NumberText CheckNumberText(const std::string& text) {
    const char* start = text.c_str();
    const char* end = nullptr;
    static_cast<void>(sequencer::ReadNumber(start, &end));
    if (end == start) return NumberText::kNone;
    return std::string(end).find_first_not_of(kWhiteSpace) == kNone ? NumberText::kWhole
                                                                    : NumberText::kPartly;
}

// One of min and max: where its text stands and the value the parser read.
struct RangeEnd {
    const char* which;  // "min" or "max"
    std::size_t start;
    std::string text;
    float value;
};

std::string Named(const RangeEnd& end) { return std::string("the range ") + end.which + " "; }

// A decimal comma ("0,5") where the number reads whole with a point.
std::optional<std::string> WithDecimalPoint(const Reading& reading, const RangeEnd& end) {
    const std::size_t comma = end.text.find(',');
    if (comma == kNone || CheckNumberText(Replaced(end.text, comma, 1, ".")) != NumberText::kWhole)
        return std::nullopt;
    return Replaced(reading.text, end.start + comma, 1, ".");
}

// False when the text is not (wholly) a number, with the finding given.
bool CheckNumberText(const Reading& reading, const RangeEnd& end, Findings* findings) {
    const NumberText form = CheckNumberText(end.text);
    if (form == NumberText::kWhole) return true;
    const std::string what = end.text.empty() ? Named(end) + "is empty"
                             : form == NumberText::kNone
                                 ? Named(end) + ShownText(end.text) + " is not a number"
                                 : Named(end) + ShownText(end.text) + " is not wholly a number";
    Add(findings, what + ": the plug-in reads it as " + FloatText(end.value),
        "write a plain number such as 0.5 or -10, with \".\" for the decimal point",
        WithDecimalPoint(reading, end));
    return false;
}

// NaN or an infinity in either end makes every value sent one too.
bool CheckFinite(const RangeEnd& end, bool integer, Findings* findings) {
    if (std::isfinite(end.value)) return true;
    const bool readFinite = std::isfinite(sequencer::ReadNumber(end.text.c_str()));
    const std::string what =
        readFinite ? Named(end) + ShownText(end.text) +
                         " lies beyond float32 (about -3.4e38 to 3.4e38), so the plug-in reads it "
                         "as " +
                         FloatText(end.value)
                   : Named(end) + ShownText(end.text) + " is not a finite number";
    const std::string sent = integer ? ": every value the plug-in sends is -2147483648"
                                     : ": every value the plug-in sends is inf or nan";
    Add(findings, what + sent, "give a finite number such as 0 or 255");
    return false;
}

// A whole float32 in digits ("2147483648", not "2.1474836e+09") while
// that stays short; beyond, as FloatText writes it.
std::string WholeNumberText(float value) {
    if (!(std::fabs(value) < 1e15f)) return FloatText(value);
    char digits[24];
    std::snprintf(digits, sizeof digits, "%.0f", static_cast<double>(value));
    return digits;
}

// int32 holds -2147483648 .. 2147483647; float32 values at the top end
// round up to 2147483648, which it does not hold. Only min and max as
// typed are checked: a span near 2^32 may still round a value between
// them beyond int32, which the hint's "well within" leaves room for.
void CheckInt32(const RangeEnd& end, Findings* findings) {
    const float rounded = std::nearbyint(end.value);
    if (rounded >= -2147483648.0f && rounded < 2147483648.0f) return;
    Add(findings,
        Named(end) + ShownText(end.text) + " (" + WholeNumberText(end.value) +
            " as float32) lies beyond int32, and the plug-in sends -2147483648 for a value that "
            "does not fit",
        "keep min and max well within int32, e.g. i[-1000000:1000000]");
}

void CheckRangeNumbers(const Reading& reading, Findings* findings) {
    const sequencer::ParsedCommand& parsed = reading.parsed;
    if (!parsed.rangeRead) return;
    if (parsed.rangeOpen < parsed.blank) {
        Add(findings,
            "the address holds a \"[\", and the plug-in reads the range from the first \"[\" of "
            "the command (min " +
                FloatText(parsed.rangeMin) + ", max " + FloatText(parsed.rangeMax) + ")",
            "keep \"[\" out of the address");
        return;
    }
    const RangeEnd ends[] = {
        {"min", parsed.rangeOpen + 1,
         Between(reading.text, parsed.rangeOpen + 1, parsed.rangeColon), parsed.rangeMin},
        {"max", parsed.rangeColon + 1,
         Between(reading.text, parsed.rangeColon + 1, parsed.rangeClose), parsed.rangeMax},
    };
    for (const RangeEnd& end : ends) {
        if (CheckNumberText(reading, end, findings) &&
            CheckFinite(end, parsed.sendInteger, findings) && parsed.sendInteger)
            CheckInt32(end, findings);
    }
}

// A range without its "]", or text after it.
void CheckRangeEnd(const Reading& reading, Findings* findings) {
    const sequencer::ParsedCommand& parsed = reading.parsed;
    if (!parsed.rangeRead || parsed.rangeOpen < parsed.blank) return;
    const std::string& text = reading.text;
    if (parsed.rangeClose == kNone) {
        const std::size_t end = text.find_last_not_of(kWhiteSpace) + 1;
        Add(findings,
            "the range " + RangeShown(reading) +
                " has no closing \"]\", so the plug-in reads its max from the rest of the command",
            "close it with \"]\"", text.substr(0, end) + "]");
        return;
    }
    const std::size_t start = text.find_first_not_of(kWhiteSpace, parsed.rangeClose + 1);
    if (start == kNone) return;
    const std::size_t end = text.find_last_not_of(kWhiteSpace) + 1;
    Add(findings,
        "the command goes on after its range with " + ShownText(Between(text, start, end)) +
            ", which the plug-in ignores",
        "remove it", text.substr(0, parsed.rangeClose + 1));
}

}  // namespace

std::vector<Finding> FindMistakes(const std::string& command) {
    const Reading reading(command);
    Findings findings;
    if (CheckEmpty(reading, &findings)) return findings;
    findings = FindLookalikes(command, Effect(reading));
    if (!findings.empty()) return findings;
    if (CheckRefusedUrl(reading, &findings) || CheckUrlWithoutOscUdp(reading, &findings) ||
        CheckBlankFirst(reading, &findings))
        return findings;
    CheckSlash(reading, &findings);
    CheckNoBlank(reading, &findings);
    if (reading.HasBlank() && !CheckBlankInAddress(reading, &findings)) {
        CheckBlanks(reading, &findings);
        CheckTypeLetter(reading, &findings);
        CheckAfterTypeLetter(reading, &findings);
    }
    CheckRangeDropped(reading, &findings);
    CheckRangeNumbers(reading, &findings);
    CheckRangeEnd(reading, &findings);
    return findings;
}

}  // namespace varnelohost
