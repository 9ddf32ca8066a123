// Characters that look like the ones a command is made of. The plug-in
// reads bytes: to it none of these is a blank, "[", ":" or nothing at all.
#include <algorithm>
#include <cstdio>
#include <map>

#include "CommandMistakes.h"
#include "Text.h"

namespace varnelohost {

namespace {

// The blanks that may follow a closing quote of the whole command; FindLookalikes looks past them
// to find that quote.
const char* const kWhiteSpace = " \t\n\v\f\r";

// The order here is the order of the findings: FindLookalikes groups them in a std::map keyed by
// Kind and walks it in key order, so invisible characters come first, then quotes, spaces and wide
// forms.
enum class Kind { kInvisible, kQuote, kSpace, kWide };

struct Lookalike {
    Kind kind;
    const char* name;   // for a person: "a byte-order mark"; "" for full-width forms
    std::string meant;  // what it stands for: "" (nothing), " ", "[" ...
};

// The full-width forms U+FF01 .. U+FF5E of the printable ASCII characters
// "!" .. "~", as Japanese, Chinese and Korean input methods type them.
constexpr char32_t kFirstWide = 0xFF01;
constexpr char32_t kLastWide = 0xFF5E;
// Subtracting this takes a full-width form to its ASCII character: U+FF3B minus 0xFEE0 is 0x5B,
// "[", and U+FF1A gives 0x3A, ":".
constexpr char32_t kWideOffset = 0xFF01 - 0x21;

// Exact table entries are tried first, then the typographic spaces U+2000..U+200A, then the
// full-width range; any other code gives nothing, every ASCII character among them.
std::optional<Lookalike> Classify(char32_t code) {
    // Built once, on the first call, and only read after that.
    static const std::map<char32_t, Lookalike> kKnown = {
        {0xFEFF, {Kind::kInvisible, "a byte-order mark", ""}},
        {0x200B, {Kind::kInvisible, "a zero-width space", ""}},
        {0x200C, {Kind::kInvisible, "a zero-width non-joiner", ""}},
        {0x200D, {Kind::kInvisible, "a zero-width joiner", ""}},
        {0x2060, {Kind::kInvisible, "a word joiner", ""}},
        {0x00AD, {Kind::kInvisible, "a soft hyphen", ""}},
        {0x2018, {Kind::kQuote, "", ""}},
        {0x2019, {Kind::kQuote, "", ""}},
        {0x201A, {Kind::kQuote, "", ""}},
        {0x201B, {Kind::kQuote, "", ""}},
        {0x201C, {Kind::kQuote, "", ""}},
        {0x201D, {Kind::kQuote, "", ""}},
        {0x201E, {Kind::kQuote, "", ""}},
        {0x201F, {Kind::kQuote, "", ""}},
        {0x00AB, {Kind::kQuote, "", ""}},
        {0x00BB, {Kind::kQuote, "", ""}},
        {0x2039, {Kind::kQuote, "", ""}},
        {0x203A, {Kind::kQuote, "", ""}},
        {0x00A0, {Kind::kSpace, "a non-breaking space", " "}},
        {0x202F, {Kind::kSpace, "a narrow non-breaking space", " "}},
        {0x205F, {Kind::kSpace, "a mathematical space", " "}},
        {0x1680, {Kind::kSpace, "an ogham space mark", " "}},
        {0x3000, {Kind::kSpace, "an ideographic (full-width) space", " "}},
        {0x2212, {Kind::kWide, "a minus sign", "-"}},
    };
    const auto known = kKnown.find(code);
    if (known != kKnown.end()) return known->second;
    // U+200B lies just past this range and is in the table as invisible, not as a space.
    if (code >= 0x2000 && code <= 0x200A)
        return Lookalike{Kind::kSpace, "a typographic space", " "};
    if (code >= kFirstWide && code <= kLastWide)
        return Lookalike{Kind::kWide, "", std::string(1, static_cast<char>(code - kWideOffset))};
    return std::nullopt;
}

// Invisible, or a space that looks like a blank: named rather than shown.
bool Unseen(char32_t code) {
    // ShownText writes these as <U+XXXX>, since shown as they are they could not be told from a
    // plain blank or from nothing at all.
    const std::optional<Lookalike> lookalike = Classify(code);
    return lookalike && (lookalike->kind == Kind::kInvisible || lookalike->kind == Kind::kSpace);
}

// At least four upper-case hex digits: 0xA0 gives "U+00A0", 0x1F600 gives "U+1F600".
std::string CodeName(char32_t code) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

// What was found of one kind: the distinct characters, in order, each once.
struct Found {
    // The three vectors stay the same length; entry i of each belongs to the same character.
    std::vector<std::string> characters;  // as UTF-8
    std::vector<std::string> described;   // for a person, one each
    std::vector<std::string> meant;       // what each stands for, quoted
};

// A linear search keeps the first sighting and its place; a character seen again adds nothing, so
// a command with ten non-breaking spaces names that space once.
void Note(Found& found, const std::string& character, const std::string& described,
          const std::string& meant) {
    for (const std::string& seen : found.characters)
        if (seen == character) return;
    found.characters.push_back(character);
    found.described.push_back(described);
    found.meant.push_back(Quote(meant));
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
    // Empty for no items; for x, y, z the loop adds ", " before y and " and " before z, the last.
    std::string listed;
    for (std::size_t at = 0; at < items.size(); ++at) {
        if (at > 0) listed += at + 1 == items.size() ? " and " : ", ";
        listed += items[at];
    }
    return listed;
}

// Invisible and space lookalikes are named with their code, as showing them would show nothing or
// a blank; curly quotes are shown as they are; the minus sign, the one wide entry with a name,
// gets both; nameless full-width forms read as full-width plus the character.
std::string Described(const Lookalike& lookalike, char32_t code, const std::string& character) {
    switch (lookalike.kind) {
    case Kind::kInvisible:
    case Kind::kSpace: return std::string(lookalike.name) + " (" + CodeName(code) + ")";
    case Kind::kQuote: return character;
    case Kind::kWide:
        if (*lookalike.name != '\0')
            return "\"" + character + "\" (" + lookalike.name + ", " + CodeName(code) + ")";
        return "full-width \"" + character + "\"";
    }
    // Reached only for a value outside the enumerators.
    return character;
}

// The command with every character of `kind` replaced by what it stands for.
std::string Mended(const std::string& command, Kind kind) {
    // Only characters of more than one byte are classified, so ASCII bytes and bytes DecodeUtf8
    // gives length 0 are copied unchanged; kInvisible and kQuote entries mean the empty text, so
    // those characters are dropped.
    std::string mended;
    for (std::size_t at = 0; at < command.size();) {
        std::size_t length = 0;
        const char32_t code = DecodeUtf8(command, at, &length);
        const std::optional<Lookalike> lookalike =
            length > 1 ? Classify(code) : std::optional<Lookalike>();
        if (lookalike && lookalike->kind == kind) {
            mended += lookalike->meant;
        } else {
            mended.append(command, at, std::max<std::size_t>(length, 1));
        }
        // A length of 0 still moves on one byte, so the loop always ends.
        at += std::max<std::size_t>(length, 1);
    }
    return mended;
}

// One finding for one kind: its sentence, what to do, and the command with only that kind mended,
// so each finding can be tried on its own; `effect` closes the sentence after ", so ".
Finding FindingOf(Kind kind, const Found& found, const std::string& command,
                  const std::string& effect) {
    const std::string listed = Listed(found.described);
    const bool one = found.characters.size() == 1;
    Finding finding;
    finding.mended = Mended(command, kind);
    switch (kind) {
    case Kind::kInvisible:
        finding.what = "the command holds " + listed + ", invisible, which the plug-in keeps as " +
                       "part of the command";
        finding.how = "type the command afresh rather than paste it";
        break;
    case Kind::kQuote:
        // One curly quote reads "the curly quote ...", several read "the curly quotes ... and
        // ...".
        finding.what = "the command holds the curly quote" + std::string(one ? " " : "s ") +
                       listed + ", which the plug-in keeps as part of the command";
        finding.how = "type the command without quotes";
        break;
    case Kind::kSpace:
        finding.what = "the command holds " + listed +
                       " where a blank belongs: only a plain blank ends the address and stands "
                       "before the type letter";
        finding.how = "type a plain blank in its place";
        break;
    case Kind::kWide:
        // Each full-width character is followed by the quoted ASCII it resembles, taken from
        // Found::meant in the same order.
        finding.what = "the command holds " + listed +
                       ", which the plug-in does not read as the plain ASCII character" +
                       (one ? "" : "s") + " " + Listed(found.meant);
        finding.how = "type " + std::string(one ? "it" : "them") +
                      " as plain ASCII (a half-width keyboard layout)";
        break;
    }
    finding.what += ", so " + effect;
    return finding;
}

}  // namespace

// One pass over the UTF-8 groups every lookalike by kind, each distinct character once; then comes
// one finding per kind in Kind order, and last one for quotes wrapped around the whole command.
std::vector<Finding> FindLookalikes(const std::string& command, const std::string& effect) {
    std::map<Kind, Found> found;
    for (std::size_t at = 0; at < command.size();) {
        std::size_t length = 0;
        const char32_t code = DecodeUtf8(command, at, &length);
        if (length > 1) {
            if (const std::optional<Lookalike> lookalike = Classify(code)) {
                const std::string character = command.substr(at, length);
                Note(found[lookalike->kind], character, Described(*lookalike, code, character),
                     lookalike->meant);
            }
        }
        at += std::max<std::size_t>(length, 1);
    }
    std::vector<Finding> findings;
    // One more for the finding on surrounding quotes.
    findings.reserve(found.size() + 1);
    for (const auto& [kind, what] : found)
        findings.push_back(FindingOf(kind, what, command, effect));
    // Quotes around the whole command, as a text about it may show it.
    const std::size_t end = command.find_last_not_of(kWhiteSpace);
    const char first = command.empty() ? '\0' : command[0];
    // The closing quote must be the last non-blank and sit past the opening one, so a lone quote
    // is no pair; for "'/fader f' " end is 9 and the mended command is the 8 bytes between, /fader
    // f.
    if ((first == '"' || first == '\'') && end != std::string::npos && end > 0 &&
        command[end] == first) {
        findings.push_back({"the command stands in quotes (" + std::string(1, first) +
                                "), which the plug-in keeps as part of it, so " + effect,
                            "type the command without the quotes", command.substr(1, end - 1)});
    }
    return findings;
}

// Each character becomes one piece: ASCII through Quote's escapes, a byte that does not decode as
// \xHH, an unseen lookalike or one ShowsAsItself refuses as <U+XXXX>, any other as it stands;
// `most` counts pieces, not bytes.
std::string ShownText(const std::string& text, std::size_t most) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 0;
        const char32_t code = DecodeUtf8(text, at, &length);
        if (length == 1) {
            // Quote's escapes for one ASCII byte, without its quotes.
            const std::string quoted = Quote(text.substr(at, 1));
            // Drops the first and last byte of Quote's result, its quotes.
            pieces.push_back(quoted.substr(1, quoted.size() - 2));
        } else if (length == 0) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[at]));
            pieces.emplace_back(escape);
        } else if (!ShowsAsItself(code) || Unseen(code)) {
            pieces.push_back("<" + CodeName(code) + ">");
        } else {
            pieces.push_back(text.substr(at, length));
        }
        at += std::max<std::size_t>(length, 1);
    }
    // Past `most` pieces, and only when `most` is above 3, the first most-3 are kept and "..."
    // follows: most 10 with 25 pieces keeps 7.
    if (pieces.size() > most && most > 3) {
        pieces.resize(most - 3);
        pieces.emplace_back("...");
    }
    std::string shown = "\"";
    for (const std::string& piece : pieces) shown += piece;
    return shown + "\"";
}

}  // namespace varnelohost
