// The columns text takes on a terminal, for the live view: a wide (CJK,
// full-width) character takes two, a combining mark none, and what the
// host writes out as \xNN four a byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Output.h"
#include "Text.h"

namespace {

TEST(TerminalColumns, WideCharactersTakeTwoCombiningMarksNone) {
    const struct {
        char32_t code;
        int columns;
    } cases[] = {
        {U'a', 1},      {U'\u00E9', 1}, {U'\u00B7', 1},
        {U'\u2588', 1}, {U'\u4E2D', 2},  // CJK ideograph
        {U'\uAC00', 2},                  // Hangul syllable
        {U'\uFF21', 2},                  // full-width A
        {U'\u0301', 0},                  // combining acute accent
        {U'\u200B', 0},                  // zero width space
    };
    for (const auto& test : cases) {
        EXPECT_EQ(varnelohost::TerminalColumns(test.code), test.columns)
            << "U+" << std::hex << static_cast<unsigned>(test.code);
    }
}

TEST(ShownAt, EachCharacterWithItsBytesAndColumns) {
    const struct {
        std::string text;
        std::size_t bytes;
        int columns;
    } cases[] = {
        {"a", 1, 1},         {"\xE4\xB8\xAD", 3, 2},  // U+4E2D
        {"e\xCC\x81", 1, 1},                          // "e", then the combining mark
        {"\xCC\x81", 2, 0},                           // the combining mark alone
        {"\x1b", 1, 4},                               // written out as \x1B
        {"\xC2\x85", 2, 8},                           // a C1 control, written out byte by byte
        {"\xFF", 1, 4},                               // no UTF-8
        {"\xE4\xB8", 1, 4},                           // a character cut short: its first byte
    };
    for (const auto& test : cases) {
        const varnelohost::ShownCharacter shown = varnelohost::ShownAt(test.text, 0);
        EXPECT_EQ(shown.bytes, test.bytes) << test.text;
        EXPECT_EQ(shown.columns, test.columns) << test.text;
    }
}

// Columns of a panel line as the test counts them: escape sequences none,
// the test's CJK character two, every other character one.
int Columns(const std::string& line, const std::string& wide) {
    int columns = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '\x1b') {
            at = line.find('m', at);
            continue;
        }
        if (line.compare(at, wide.size(), wide) == 0) {
            columns += 2;
            at += wide.size() - 1;
        } else if ((static_cast<unsigned char>(line[at]) & 0xC0) != 0x80) {
            ++columns;
        }
    }
    return columns;
}

// A plug-in named in CJK characters: each line of the live view stays
// within the terminal (one column spare), a long name cut at whole
// characters where the line is full, a short one whole.
TEST(LiveView, WideCharactersCountTwoColumnsWhenCut) {
    const std::string wide = "\xE4\xB8\xAD";  // U+4E2D
    const auto repeated = [&wide](std::size_t count) {
        std::string text;
        for (std::size_t at = 0; at < count; ++at) text += wide;
        return text;
    };
    varnelohost::PanelState panel;
    panel.steps = {0.0f, 0.25f, 0.5f, 0.75f};
    for (const int width : {40, 80}) {
        SCOPED_TRACE(width);
        panel.pluginName = repeated(60);
        std::vector<std::string> lines = varnelohost::RenderPanel(panel, true, width);
        ASSERT_FALSE(lines.empty());
        for (const std::string& line : lines) EXPECT_LT(Columns(line, wide), width) << line;
        const auto fits = static_cast<std::size_t>(width - 2) / 2;  // after the leading blank
        EXPECT_EQ(lines.front(), " " + repeated(fits) + "\x1b[0m");

        panel.pluginName = repeated(3);
        lines = varnelohost::RenderPanel(panel, true, width);
        EXPECT_EQ(lines.front().rfind(" " + panel.pluginName + " ", 0), 0u) << lines.front();
    }
}

}  // namespace
