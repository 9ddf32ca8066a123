/*
 * Writes what a run does in one of two styles: plain one-line records, or a live terminal view
 * that keeps a redrawn panel of bars under scrolling log lines. The caller reports the listing,
 * settings and command first, then Play, then for each frame any Datagram and PictureChanged calls
 * followed by Frame, and Finish at the end. Each style keeps its own Hints, so a hint for an
 * invalid datagram appears once per run. The live view hides the cursor in Play and shows it again
 * in Finish and in its destructor.
 */
#include "Output.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <set>
#include <sstream>

#include "Console.h"
#include "Text.h"

namespace varnelohost {

namespace {

// %.*f takes the decimal count from the argument: Fixed(2.5, 3) is "2.500".
std::string Fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Plural(1, "frame") is "1 frame", Plural(0, "frame") is "0 frames".
std::string Plural(std::uint64_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string TypeText(const CommandReport& report) { return report.integer ? "int32" : "float32"; }

std::string DestinationText(const CommandReport& report) {
    switch (report.target) {
    case Target::kBuiltIn: return "to the destination the plug-in was built for";
    case Target::kUrl: return "to " + report.TargetUrl();
    case Target::kNowhere: return "but nowhere: its destination URL is refused";
    }
    // Only for a value outside the three targets.
    return "";
}

// The "listen=" field of the plain lines: where the host listens, or "no".
std::string ListenField(const Delivery& delivery) {
    return delivery.listenAt.empty() ? "no" : delivery.listenAt;
}

// Where the host listens, or why it does not, for the live view.
std::string ListenText(const Delivery& delivery) {
    if (!delivery.listenAt.empty()) return "listening on " + delivery.listenAt;
    if (delivery.sendsNothing) return "not listening: the plug-in sends nothing (refused URL)";
    if (!delivery.sendsTo.empty()) return "not listening: the plug-in sends to " + delivery.sendsTo;
    return "not listening: watch your own receiver";
}

// A text a person reads on one line: its first 60 characters and "...".
std::string Shortened(const std::string& text) {
    // Counts bytes: a 70-byte text keeps 57 and gains "..." to make 60.
    constexpr std::size_t kMost = 60;
    return text.size() <= kMost ? text : text.substr(0, kMost - 3) + "...";
}

// A hint for an invalid datagram, the first time its kind turns up in a run.
class Hints {
public:
    std::string Next(const ReceivedDatagram& datagram) {
        std::string hint = InvalidHint(datagram);
        // An empty hint means there is nothing to say; a hint already in `given` fails the insert
        // and is not repeated.
        if (hint.empty() || !given.insert(hint).second) return "";
        return hint;
    }

private:
    std::set<std::string> given;
};

// ---- plain lines -------------------------------------------------------

class PlainOutput : public Output {
public:
    void Listing(const PluginDescription& plugin) override { PrintPlain(plugin, std::cout); }

    void Set(const ParameterValue& value, std::uint32_t status) override {
        std::cout << "set " << value.index << " " << Quote(value.name) << " " << value.Shown();
        if (status != ffgl::kSuccess) std::cout << " refused";
        std::cout << "\n";
    }

    void Command(const CommandReport& report) override {
        for (const std::string& line : CommandLines(report)) std::cout << line << "\n";
    }

    void Note(const std::string& note) override { std::cout << "note " << note << "\n"; }

    void Play(const Schedule& schedule, double framesPerSecond, const Delivery& delivery,
              bool drawing) override {
        // std::endl flushes, so this line reaches a pipe before the frames start.
        std::cout << "play frames=" << schedule.FrameCount()
                  << " fps=" << FloatText(static_cast<float>(framesPerSecond))
                  << " seconds=" << Fixed(schedule.TotalSeconds(), 3)
                  << " listen=" << ListenField(delivery) << " draw=" << (drawing ? "yes" : "no")
                  << std::endl;
    }

    void Datagram(const ReceivedDatagram& datagram, double) override {
        std::cout << "recv " << DatagramLine(datagram) << "\n";
        const std::string hint = hints.Next(datagram);
        if (!hint.empty()) std::cout << "hint " << hint << "\n";
        // Marks output for the flush at the end of the frame.
        pending = true;
    }

    void PictureChanged(std::uint64_t frame, const std::string& difference) override {
        std::cout << "picture changed frame=" << frame << " " << difference << "\n";
        pending = true;
    }

    // Lines reach a pipe as they happen, not when the buffer fills.
    void Frame(const PanelState&) override {
        // Flushes only in frames that wrote a line, not once per frame.
        if (pending) std::cout.flush();
        pending = false;
    }

    void Finish(const Summary& summary) override {
        std::cout << "summary frames=" << summary.frames
                  << " listen=" << ListenField(summary.delivery);
        // The received counts mean something only when the host listened.
        if (!summary.delivery.listenAt.empty()) {
            std::cout << " received=" << summary.received << " messages=" << summary.messages
                      << " bundles=" << summary.bundles << " invalid=" << summary.invalid;
        }
        if (summary.due) std::cout << " due=" << *summary.due;
        if (summary.drawing)
            std::cout << " drawn=" << summary.drawn << " unchanged=" << summary.unchanged;
        if (summary.interrupted) std::cout << " interrupted=yes";
        std::cout << "\n";
        if (!summary.hint.empty()) std::cout << "hint " << summary.hint << "\n";
        std::cout.flush();
    }

    void PlotWritten(const std::string& path) override {
        std::cout << "plot " << Quote(path) << std::endl;
    }

private:
    bool pending = false;
    Hints hints;
};

// ---- the live view -----------------------------------------------------

constexpr int kBarRows = 8;
// ANSI SGR sequences for bold green, bold yellow and reset; DisplayWidth and CutTo skip each up to
// its closing "m".
const char* const kHighlight = "\x1b[1;32m";
const char* const kWarning = "\x1b[1;33m";
const char* const kReset = "\x1b[0m";

// Columns a line takes on the terminal: escape sequences take none, each
// character its width on the terminal (see ShownAt).
int DisplayWidth(const std::string& line) {
    int width = 0;
    for (std::size_t at = 0; at < line.size();) {
        if (line[at] == '\x1b') {
            // With no "m" after it, an escape runs to the end of the line: the min turns npos into
            // the last index, and +1 ends the loop.
            at = std::min(line.find('m', at), line.size() - 1) + 1;
            continue;
        }
        const ShownCharacter shown = ShownAt(line, at);
        width += shown.columns;
        at += shown.bytes;
    }
    return width;
}

// The line cut to `width` columns, whole characters only, the escape
// sequences before the cut kept.
std::string CutTo(const std::string& line, int width) {
    // A line that fits is returned as it is, without an added reset.
    if (DisplayWidth(line) <= width) return line;
    std::string cut;
    int columns = 0;
    for (std::size_t at = 0; at < line.size();) {
        if (line[at] == '\x1b') {
            const std::size_t end = std::min(line.find('m', at), line.size() - 1);
            cut += line.substr(at, end - at + 1);
            at = end + 1;
            continue;
        }
        const ShownCharacter shown = ShownAt(line, at);
        // A wide character that would overrun is dropped whole, so a cut line can end one column
        // short.
        if (columns + shown.columns > width) break;
        columns += shown.columns;
        cut.append(line, at, shown.bytes);
        at += shown.bytes;
    }
    // The reset stops a highlight opened before the cut from running on past the line.
    return cut + kReset;
}

// One cell of a bar: how much of row `row` (0 at the bottom) a value fills.
std::string BarCell(float value, int row, bool utf8) {
    static const char* const kEighths[] = {" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
    // NaN draws as empty; other values are clamped to 0..1.
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    // The value is measured in eighths of the whole bar, 64 for eight rows, less what the rows
    // below take: 0.3 gives lround(19.2) = 19, so row 2 holds 3 eighths ("▃") and row 3 none.
    const int eighths = static_cast<int>(std::lround(clamped * kBarRows * 8.0f)) - row * 8;
    const int filled = std::clamp(eighths, 0, 8);
    // Without UTF-8 a cell is "#" when at least half filled.
    if (!utf8) return filled >= 4 ? "#" : " ";
    return kEighths[filled];
}

struct Column {
    float value;
    std::string label;
    bool current;
};

// Columns are labelled from 1; past 16 steps only every fourth slot is, 1, 5, 9 and so on. A loop
// end adds a column "E", current when the step index equals the step count.
std::vector<Column> Columns(const PanelState& panel) {
    const auto current = [&panel](std::size_t slot) {
        return panel.currentStep && static_cast<std::size_t>(*panel.currentStep) == slot;
    };
    std::vector<Column> columns;
    const std::size_t count = panel.steps.size();
    for (std::size_t slot = 0; slot < count; ++slot) {
        const bool labelled = count <= 16 || slot % 4 == 0;
        columns.push_back(
            {panel.steps[slot], labelled ? std::to_string(slot + 1) : "", current(slot)});
    }
    if (panel.loopEnd) columns.push_back({*panel.loopEnd, "E", current(count)});
    return columns;
}

std::vector<std::string> BarLines(const PanelState& panel, bool utf8) {
    const std::vector<Column> columns = Columns(panel);
    const std::size_t stepCount = panel.steps.size();
    // Up to 8 steps get cells 4 columns wide, up to 16 get 3, more get 2; each cell is a bar one
    // column narrower, then a blank.
    const int cellWidth = stepCount <= 8 ? 4 : stepCount <= 16 ? 3 : 2;
    const int barWidth = cellWidth - 1;
    // Rows 0..7 are the bar from the top down, then the marker row, then the labels; each starts
    // with a three-blank indent.
    std::vector<std::string> lines(kBarRows + 2, "   ");
    for (std::size_t at = 0; at < columns.size(); ++at) {
        const Column& column = columns[at];
        const bool loopEnd = panel.loopEnd && at == columns.size() - 1;
        for (int row = 0; row < kBarRows; ++row) {
            // Row 0 is the bottom, so it fills the last bar line.
            std::string& line = lines[kBarRows - 1 - row];
            // The divider before the loop-end column is two columns wide; the marker and label
            // rows get two blanks to stay aligned.
            if (loopEnd) line += utf8 ? "│ " : "| ";
            if (column.current) line += kHighlight;
            for (int x = 0; x < barWidth; ++x) line += BarCell(column.value, row, utf8);
            if (column.current) line += kReset;
            line += " ";
        }
        std::string& marker = lines[kBarRows];
        std::string& label = lines[kBarRows + 1];
        if (loopEnd) {
            marker += "  ";
            label += "  ";
        }
        std::string markerCell(barWidth, ' ');
        // The arrow takes the first of the bar's columns; with the blank after it the marker spans
        // cellWidth, as the label does.
        marker += column.current
                      ? std::string(kHighlight) + (utf8 ? "▲" : "^") + kReset + markerCell.substr(1)
                      : markerCell;
        marker += " ";
        // Cut or padded to exactly cellWidth so every column lines up.
        std::string labelCell = column.label.substr(0, static_cast<std::size_t>(cellWidth));
        labelCell.resize(static_cast<std::size_t>(cellWidth), ' ');
        label += labelCell;
    }
    return lines;
}

class LiveOutput : public Output {
public:
    explicit LiveOutput(bool utf8) : useUtf8(utf8) {}

    // Shows the cursor hidden by Play also when Finish is never reached.
    ~LiveOutput() override { std::cout << "\x1b[?25h" << std::flush; }

    void Listing(const PluginDescription& plugin) override {
        PrintTable(plugin, std::cout);
        std::cout << "\n";
    }

    void Set(const ParameterValue& value, std::uint32_t status) override {
        std::cout << "set " << value.name << " = " << value.Shown()
                  << (status != ffgl::kSuccess ? "  (refused)" : "") << "\n";
    }

    void Command(const CommandReport& report) override {
        // Command and address are shortened to 60 bytes to keep each on one readable line.
        std::cout << "\nOSC command " << Quote(Shortened(report.kept));
        if (report.builtIn)
            std::cout << ", the host's default (set yours with --set \"OSC command=...\")";
        std::cout << "\n  the plug-in sends to " << Quote(Shortened(report.address)) << " as "
                  << TypeText(report) << ", ";
        if (report.hasRange) {
            std::cout << "range " << FloatText(report.rangeMin) << " to "
                      << FloatText(report.rangeMax);
        } else {
            std::cout << "no range: 0 to 1";
        }
        std::cout << ", " << DestinationText(report) << "\n";
        for (const std::string& warning : report.warnings)
            std::cout << kWarning << "warning:" << kReset << " " << warning << "\n";
    }

    void Note(const std::string& note) override {
        std::cout << kWarning << "note:" << kReset << " " << note << "\n";
    }

    void Play(const Schedule& schedule, double framesPerSecond, const Delivery& delivery,
              bool drawing) override {
        // The escape at the end hides the cursor while the panel is redrawn; Finish and the
        // destructor show it again.
        std::cout << "\nplaying " << schedule.FrameCount() << " frames at "
                  << FloatText(static_cast<float>(framesPerSecond)) << " fps ("
                  << Fixed(schedule.TotalSeconds(), 2) << " s)"
                  << (drawing ? ", drawing every frame" : "") << ", " << ListenText(delivery)
                  << "   Ctrl-C stops\n\n"
                  << "\x1b[?25l" << std::flush;
    }

    void Datagram(const ReceivedDatagram& datagram, double seconds) override {
        // Held with its time until the next Draw, which prints it above the panel.
        logLines.push_back(Fixed(seconds, 2) + " s  " + DatagramLine(datagram));
        const std::string hint = hints.Next(datagram);
        if (!hint.empty())
            logLines.push_back(std::string(kWarning) + "hint:" + kReset + " " + hint);
    }

    void PictureChanged(std::uint64_t frame, const std::string& difference) override {
        logLines.push_back("frame " + std::to_string(frame) + ": picture changed: " + difference);
    }

    void Frame(const PanelState& panel) override {
        const auto now = std::chrono::steady_clock::now();
        const bool stepMoved = panel.currentStep != lastStep;
        const bool last = panel.frame + 1 >= panel.frameCount;
        // Without new log lines, a step change or the last frame, a redraw waits 50 ms: at 60 fps
        // about every third frame draws, and the last frame always does.
        if (logLines.empty() && !stepMoved && !last &&
            now - lastDraw < std::chrono::milliseconds(50))
            return;
        lastDraw = now;
        lastStep = panel.currentStep;
        Draw(panel);
    }

    void Finish(const Summary& summary) override {
        std::ostringstream text;
        text << "\n";
        if (summary.interrupted) text << "stopped after ";
        text << Plural(summary.frames, "frame");
        const Delivery& delivery = summary.delivery;
        if (!delivery.listenAt.empty()) {
            text << ", " << Plural(summary.received, "datagram") << " received at "
                 << delivery.listenAt << " (" << Plural(summary.messages, "message") << ", "
                 << Plural(summary.bundles, "bundle");
            if (summary.invalid > 0) text << ", " << summary.invalid << " not OSC";
            text << ")";
        }
        if (summary.due) {
            text << "; the plug-in was due to send " << Plural(*summary.due, "value");
            if (delivery.sendsNothing) {
                text << " and sent none";
            } else if (delivery.listenAt.empty() && !delivery.sendsTo.empty()) {
                text << " to " << delivery.sendsTo << " (not listened to here)";
            }
        }
        if (summary.drawing) {
            text << "; " << summary.unchanged << " of " << Plural(summary.drawn, "picture")
                 << " passed through unchanged";
        }
        if (!summary.hint.empty())
            text << "\n" << kWarning << "hint:" << kReset << " " << summary.hint;
        // Shows the cursor again; the panel from the last Draw stays above the summary.
        std::cout << text.str() << "\n\x1b[?25h" << std::flush;
    }

    void PlotWritten(const std::string& path) override {
        std::cout << "picture of the run written to " << path << "\n";
    }

private:
    // Replaces the panel drawn last with the new log lines and a new panel.
    void Draw(const PanelState& panel) {
        std::string screen;
        // ESC[nF moves the cursor up to the first line of the old panel and ESC[J erases to the
        // end of the screen; on the first call there is no panel and nothing is erased.
        if (panelHeight > 0) screen += "\x1b[" + std::to_string(panelHeight) + "F\x1b[J";
        // Log lines take the old panel's place and stay there, scrolling up; the new panel follows
        // them.
        for (const std::string& line : logLines) screen += line + "\n";
        logLines.clear();
        const std::vector<std::string> lines = RenderPanel(panel, useUtf8, TerminalWidth());
        for (const std::string& line : lines) screen += line + "\n";
        panelHeight = static_cast<int>(lines.size());
        // The whole update goes out in one write and one flush.
        std::cout << screen << std::flush;
    }

    bool useUtf8;
    std::vector<std::string> logLines;
    int panelHeight = 0;
    // Empty at first, so a first panel with a current step counts as a step move.
    std::optional<std::int32_t> lastStep;
    // The clock's epoch, so the first frame is always past the 50 ms wait.
    std::chrono::steady_clock::time_point lastDraw{};
    Hints hints;
};

}  // namespace

std::unique_ptr<Output> MakePlainOutput() { return std::make_unique<PlainOutput>(); }

std::unique_ptr<Output> MakeLiveOutput(bool utf8) { return std::make_unique<LiveOutput>(utf8); }

// Lines for the plain output: the default command when it is the host's own, the address with its
// type and range, the destination and each warning.
std::vector<std::string> CommandLines(const CommandReport& report) {
    std::vector<std::string> lines;
    if (report.builtIn) {
        lines.push_back("command default " + Quote(report.kept) +
                        " (no --set \"OSC command=...\" given)");
    }
    std::string address = "command address " + Quote(report.address) + " " + TypeText(report) +
                          " range " + FloatText(report.rangeMin) + " " + FloatText(report.rangeMax);
    // The range is printed even when the command gives none, with the note that 0..1 applies.
    if (!report.hasRange) address += " (no range: 0..1 applies)";
    lines.push_back(address);
    switch (report.target) {
    case Target::kBuiltIn: lines.push_back("command destination built-in"); break;
    case Target::kUrl: lines.push_back("command destination " + report.TargetUrl()); break;
    case Target::kNowhere: lines.push_back("command destination refused"); break;
    }
    for (const std::string& warning : report.warnings) lines.push_back("warning " + warning);
    return lines;
}

std::vector<std::string> RenderPanel(const PanelState& panel, bool utf8, int width) {
    // Separator of the header fields, ASCII when the terminal lacks UTF-8.
    const char* const dot = utf8 ? " · " : " | ";
    std::vector<std::string> lines;
    const Delivery& delivery = panel.delivery;
    lines.push_back(
        std::string(" ") + Printable(panel.pluginName) + dot +
        (panel.command.empty() ? "no OSC command" : Quote(panel.command)) + dot +
        (delivery.listenAt.empty() ? "not listening" : "listening on " + delivery.listenAt));
    // Loops are shown from 1: loop 0 of 2 reads 1/2.
    lines.push_back(" loop " + std::to_string(panel.loop + 1) + "/" +
                    std::to_string(panel.loopCount) + "   " + Fixed(panel.seconds, 2) + " s of " +
                    Fixed(panel.totalSeconds, 2) + " s   Run " + Fixed(panel.run, 4) + "   " +
                    kHighlight + Printable(panel.runDisplay) + kReset);
    for (std::string& line : BarLines(panel, utf8)) lines.push_back(std::move(line));
    std::string sent = " sent  ";
    // Four cases: the plug-in sends nothing, the host does not listen, it listens but nothing has
    // come yet, or it shows the last datagram and the count.
    if (delivery.sendsNothing) {
        sent += std::string(kWarning) + "nothing: the destination URL is refused" + kReset;
        if (panel.due) sent += "   " + Plural(*panel.due, "value") + " due";
    } else if (delivery.listenAt.empty()) {
        sent += delivery.sendsTo.empty() ? "(not listening here: see your receiver)"
                                         : "to " + delivery.sendsTo + ", not listened to here";
        if (panel.due) sent += "   " + Plural(*panel.due, "value") + " due";
    } else if (panel.lastSent.empty()) {
        sent += "nothing yet";
    } else {
        sent += std::string(kHighlight) + panel.lastSent + kReset + "   " +
                Plural(panel.received, "datagram");
    }
    lines.push_back(sent);
    // Each line is cut one column short of the width, never below one column, with escape
    // sequences taking no columns.
    for (std::string& line : lines) line = CutTo(line, std::max(1, width - 1));
    return lines;
}

}  // namespace varnelohost
