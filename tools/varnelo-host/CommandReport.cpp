#include "CommandReport.h"

#include <algorithm>

#include "CommandMistakes.h"
#include "OscCommand.h"
#include "Text.h"

namespace varnelohost {

namespace {

// Mending one thing at a time, a command is read again after each; a few
// rounds mend any command whose mistakes the host can mend.
constexpr int kMostMendings = 16;
// A suggestion longer than this many characters is left out of the hints.
constexpr std::size_t kSuggestionShownMost = 120;

// The command with every mistake mended, one after another, as long as
// each can be; "" when one cannot, or when nothing was amiss.
std::string Mend(const std::string& command) {
    std::string mended = command;
    for (int round = 0; round < kMostMendings; ++round) {
        const std::vector<Finding> findings = FindMistakes(mended);
        if (findings.empty()) return mended == command ? "" : mended;
        const auto mendable = std::find_if(findings.begin(), findings.end(),
                                           [](const Finding& finding) { return finding.mended; });
        if (mendable == findings.end() || mendable->mended->size() > sequencer::kMaxCommandLength)
            return "";
        mended = *mendable->mended;
    }
    return "";
}

void ReadTarget(const sequencer::Destination& destination, CommandReport* report) {
    switch (destination.kind) {
    case sequencer::DestinationKind::kDefault: report->target = Target::kBuiltIn; break;
    case sequencer::DestinationKind::kUrl:
        report->target = Target::kUrl;
        report->targetHost = destination.host;
        report->targetPort = destination.port;
        break;
    case sequencer::DestinationKind::kRefused: report->target = Target::kNowhere; break;
    }
}

}  // namespace

std::string CommandReport::TargetUrl() const {
    if (target != Target::kUrl) return "";
    return "osc.udp://" + targetHost + ":" + std::to_string(targetPort);
}

std::size_t MaxCommandLength() { return sequencer::kMaxCommandLength; }

CommandReport ExplainCommand(const std::string& command, bool builtIn) {
    CommandReport report;
    report.given = command;
    report.builtIn = builtIn;
    // The plug-in's text ends at a zero byte and is cut to the length it keeps.
    const std::string text = command.substr(0, command.find('\0'));
    report.kept = text.substr(0, std::min(text.size(), sequencer::kMaxCommandLength));
    const sequencer::ParsedCommand parsed = sequencer::ParseOscCommand(report.kept.c_str());
    ReadTarget(parsed.destination, &report);
    report.address = report.kept.substr(parsed.pathStart, parsed.pathLength);
    report.integer = parsed.sendInteger;
    report.rangeMin = parsed.rangeMin;
    report.rangeMax = parsed.rangeMax;
    report.hasRange = parsed.rangeRead;

    if (text.size() > sequencer::kMaxCommandLength) {
        report.warnings.push_back("the OSC command has " + std::to_string(text.size()) +
                                  " characters: the plug-in keeps the first " +
                                  std::to_string(sequencer::kMaxCommandLength) +
                                  ", so its type and range may be lost; shorten it");
    }
    const std::vector<Finding> findings = FindMistakes(report.kept);
    if (text.size() <= sequencer::kMaxCommandLength) report.suggestion = Mend(report.kept);
    if (Characters(report.suggestion).size() > kSuggestionShownMost) report.suggestion.clear();
    for (const Finding& finding : findings) {
        std::string warning = finding.what + "; " + finding.how;
        if (!report.suggestion.empty())
            warning += ", e.g. " + ShownText(report.suggestion, kSuggestionShownMost);
        report.warnings.push_back(warning);
    }
    return report;
}

}  // namespace varnelohost
