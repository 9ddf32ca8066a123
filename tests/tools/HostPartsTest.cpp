// The host's parts on their own: where "Run" stands at each frame, how a
// datagram reads, the plug-in's step rule as the host mirrors it, how the
// plug-in reads its command, where the host listens, which plug-in name was
// meant, how text reaches the terminal, and which step the live view marks.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "CommandReport.h"
#include "Listening.h"
#include "OscListener.h"
#include "Output.h"
#include "PluginFinder.h"
#include "Schedule.h"
#include "StepMirror.h"
#include "Text.h"
#include "UdpReceiver.h"
#include "Variants.h"

namespace {

using varnelohost::Schedule;

// ---- clip positions ------------------------------------------------------

TEST(Schedule, TwoLoopsOfTwoSecondsAt60FramesPerSecond) {
    // The expectations below follow from a 2-second loop, 60 frames a second and 4 seconds in all:
    // 4 × 60 gives 240 frames, and 240 frames over loops of 2 × 60 = 120 frames give 2 loops.
    const Schedule schedule = Schedule::Timed(2.0, 60.0, 4.0);
    EXPECT_EQ(schedule.FrameCount(), 240u);
    EXPECT_EQ(schedule.LoopCount(), 2u);
    EXPECT_EQ(schedule.PositionAt(0), 0.0f);
    // Frame 30 of a 120-frame loop lies a quarter of the way in: 30 / 120 = 0.25, which a float
    // holds exactly.
    EXPECT_EQ(schedule.PositionAt(30), 0.25f);
    // Compared exactly, so the last frame of the first loop must equal 119/120 worked out in
    // double and then rounded to float; it stays below 1, as "Loop end" is no part of a looping
    // clip.
    EXPECT_EQ(schedule.PositionAt(119), static_cast<float>(119.0 / 120.0));
    // Frame 120 is the first frame of the second loop, so the position falls back to 0 there
    // instead of reaching 1.0.
    EXPECT_EQ(schedule.PositionAt(120), 0.0f);
    EXPECT_EQ(schedule.LoopOf(119), 0u);
    EXPECT_EQ(schedule.LoopOf(120), 1u);
    // Seconds count frames from the start of the whole schedule, not of the loop: frame 120 at 60
    // frames a second is 2.0 s.
    EXPECT_DOUBLE_EQ(schedule.SecondsAt(120), 2.0);
}

// Over many loop lengths and rates: every position lies in 0..1 without
// reaching 1 ("Loop end" is no part of a looping clip), it only ever falls
// when a new loop begins, and a new loop begins within its first frame.
TEST(Schedule, PositionsWrapOnlyAtLoopStarts) {
    // Loop lengths whose frame counts are not whole numbers at some rates, such as 1.1 s at 29.97
    // fps (about 32.967 frames), test how a loop boundary that falls between frames is handled.
    const double loops[] = {0.5, 1.0, 1.1, 1.875, 2.0, 3.3};
    // 29.97 and 59.94 make every loop length here a fractional number of frames, while 24, 25, 50
    // and 60 give whole counts for some of them.
    const double rates[] = {24.0, 25.0, 29.97, 30.0, 50.0, 59.94, 60.0};
    for (const double loopSeconds : loops) {
        for (const double rate : rates) {
            SCOPED_TRACE(std::to_string(loopSeconds) + " s at " + std::to_string(rate) + " fps");
            // Four loops in all, so each schedule crosses three loop boundaries.
            const Schedule schedule = Schedule::Timed(loopSeconds, rate, 4.0 * loopSeconds);
            const double framesPerLoop = loopSeconds * rate;
            // Starts at frame 1 because each step compares a frame with the one before it.
            for (std::uint64_t frame = 1; frame < schedule.FrameCount(); ++frame) {
                const float position = schedule.PositionAt(frame);
                ASSERT_GE(position, 0.0f);
                ASSERT_LT(position, 1.0f);
                const bool newLoop = schedule.LoopOf(frame) != schedule.LoopOf(frame - 1);
                // Both ways round: a new loop must bring a fall in position, and a fall in
                // position must come only with a new loop, so a position that drops inside a loop
                // fails as much as a loop change without a drop.
                ASSERT_EQ(newLoop, position < schedule.PositionAt(frame - 1)) << "frame " << frame;
                if (newLoop) {
                    // The first frame of a loop may lie at most one frame's share past 0: at 1.1 s
                    // and 29.97 fps that share is 1 / 32.967, about 0.0303; the 1e-6 absorbs float
                    // rounding.
                    ASSERT_LT(position, 1.0 / framesPerLoop + 1e-6) << "frame " << frame;
                }
            }
        }
    }
}

// 1.1 s at 50 fps is 55.00000000000001 frames a loop: frame 55 lies a hair
// below the loop's end by division, yet it opens the second loop.
TEST(Schedule, AFrameOnALoopBoundaryOpensTheNextLoop) {
    // 1.1 × 50 in double is 55.00000000000001, so 2.2 s holds 110 frames, and frame 55 divided by
    // the frames per loop comes out a hair below 1.
    const Schedule schedule = Schedule::Timed(1.1, 50.0, 2.2);
    // ASSERT, not EXPECT, because the frame numbers checked below are only meaningful when the
    // schedule holds 110 frames.
    ASSERT_EQ(schedule.FrameCount(), 110u);
    // Frame 55 must count as the start of loop 1 rather than the last frame of loop 0, even though
    // plain division puts it just short of the boundary.
    EXPECT_EQ(schedule.LoopOf(55), 1u);
    // The boundary frame starts its loop at exactly 0, not at a value that rounds to 1.0f.
    EXPECT_EQ(schedule.PositionAt(55), 0.0f);
    EXPECT_EQ(schedule.LoopCount(), 2u);
}

TEST(Schedule, AFixedListPlaysAsGivenOneAFrame) {
    // A fixed list gives the position of each frame in turn; the 60 fps only sets its timing, not
    // how many frames there are.
    const Schedule schedule = Schedule::Fixed({0.49f, 1.0f, 0.0f}, 60.0);
    EXPECT_EQ(schedule.FrameCount(), 3u);
    EXPECT_EQ(schedule.PositionAt(0), 0.49f);
    // Unlike a timed schedule, whose positions stay below 1, a fixed list may hold 1.0 itself.
    EXPECT_EQ(schedule.PositionAt(1), 1.0f) << "a list may stand on \"Loop end\"";
    // A fixed list counts as one loop, even though its positions fall from 1.0 to 0.0 between its
    // second and third frames.
    EXPECT_EQ(schedule.LoopCount(), 1u);
}

// ---- datagram lines ------------------------------------------------------

std::string LineOf(const tests::Bytes& bytes) {
    // Decodes the raw bytes and turns the result into the one line of text the host shows; each
    // expectation below compares that line whole.
    return varnelohost::DatagramLine(varnelohost::DecodeDatagram(bytes.data(), bytes.size()));
}

TEST(DatagramLine, ReadsWhatThePlugInSends) {
    using tests::OscBundle;
    using tests::OscMessage;
    // A whole float such as 15 is written without a decimal point or exponent.
    EXPECT_EQ(LineOf(OscMessage("/a", 15.0f)), "/a ,f 15");
    EXPECT_EQ(LineOf(OscMessage("/fader", 191.25f)), "/fader ,f 191.25");
    // 0.1f is not exactly 0.1, yet the line must read "0.1": the shortest decimal that reads back
    // to the same float, not its full expansion.
    EXPECT_EQ(LineOf(OscMessage("/a", 0.1f)), "/a ,f 0.1") << "the shortest text that reads back";
    // The most negative int32, written as an expression, must keep its sign and all ten digits in
    // the line.
    EXPECT_EQ(LineOf(OscMessage("/scene", std::int32_t{-2147483647 - 1})), "/scene ,i -2147483648");
    // A bundle whose time tag means "now" is shown as "bundle immediate" followed by its message.
    EXPECT_EQ(LineOf(OscBundle(OscMessage("/a", 15.0f))), "bundle immediate /a ,f 15");
    // 12 bytes: the empty address padded to 4 (its terminating zero plus 3), ",f" padded to 4, and
    // 4 bytes of float; the empty address is shown quoted so that it still takes up a visible
    // field.
    EXPECT_EQ(LineOf(OscMessage("", 0.5f)),
              "invalid 12 bytes: address does not begin with \"/\": \"\" ,f 0.5")
        << "an empty address stays visible";
    // An address holding a blank is quoted, since otherwise the blank would look like the break
    // between address and type tags.
    EXPECT_EQ(LineOf(OscMessage("/a b", 1.0f)), "\"/a b\" ,f 1") << "a blank would split the line";
    // 2047 characters plus a terminating zero fill 2048 bytes, a multiple of 4, so the datagram is
    // 2048 + 4 (",f") + 4 (float) = 2056 bytes.
    const std::string longAddress(2047, 'x');
    // Even an address this long is shown in full in the line, not shortened.
    EXPECT_EQ(LineOf(OscMessage(longAddress, 1.0f)),
              "invalid 2056 bytes: address does not begin with \"/\": " + longAddress + " ,f 1");
}

// Two messages in one bundle: the first float, the second int32, each preceded by its size.
TEST(DatagramLine, ReadsABundleOfSeveralMessagesAndNamesWhatIsNotOsc) {
    // Two elements after the header and the time tag: size, then message.
    tests::Bytes bundle = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 1, 0, 0, 0, 2};
    for (const tests::Bytes& message :
         {tests::OscMessage("/a", 1.0f), tests::OscMessage("/b", std::int32_t{2})}) {
        // The size of each element is a big-endian 32-bit count; only its low byte is set because
        // each message here is 12 bytes, well under 256.
        bundle.insert(bundle.end(), {0, 0, 0, static_cast<std::uint8_t>(message.size())});
        bundle.insert(bundle.end(), message.begin(), message.end());
    }
    // The time tag's seconds (1) and fraction (2) are shown as two 8-digit hex numbers, and the
    // messages are separated by " ; ".
    EXPECT_EQ(LineOf(bundle), "bundle 00000001.00000002 /a ,f 1 ; /b ,i 2");

    // "/fader" pads to 8 bytes, ",f" to 4 and the float takes 4, 16 in all; dropping the last 2
    // bytes leaves 14 bytes and a float argument cut short.
    tests::Bytes cut = tests::OscMessage("/fader", 1.0f);
    cut.resize(cut.size() - 2);
    // Only the start of the line is pinned; the text that explains why is left free here.
    EXPECT_EQ(LineOf(cut).rfind("invalid 14 bytes: ", 0), 0u) << LineOf(cut);
    // A bundle holding one message: 8 bytes "#bundle", 8 of time tag, 4 of size and 12 of message,
    // 32 bytes in all.
    tests::Bytes oversized = tests::OscBundle(tests::OscMessage("/a", 1.0f));
    // Byte 19 is the low byte of the size field, which takes bytes 16 to 19; 0x40 claims 64 bytes
    // where only 12 follow.
    oversized[19] = 0x40;  // the element claims more bytes than follow
    EXPECT_EQ(LineOf(oversized), "invalid 32 bytes: bundle element larger than the datagram");
    // Two bytes with no terminating zero cannot even hold a complete address.
    EXPECT_EQ(LineOf({'/', 'a'}), "invalid 2 bytes: no terminated address");
}

// OSC 1.0 addresses begin with "/": one that does not, the empty one of an
// empty command included, makes the datagram invalid, yet it is shown whole.
TEST(DatagramLine, AnAddressWithoutALeadingSlashIsInvalidAndShownWhole) {
    using tests::OscBundle;
    using tests::OscMessage;
    // Each case is a datagram, the line it must show, and whether it is flagged for its address.
    struct Case {
        tests::Bytes bytes;
        std::string line;
        bool badAddress;
    };
    const Case cases[] = {
        {OscMessage("fader", 1.0f),
         "invalid 16 bytes: address does not begin with \"/\": fader ,f 1", true},
        {OscMessage(" /a", 1.0f),
         "invalid 12 bytes: address does not begin with \"/\": \" /a\" ,f 1", true},
        {OscBundle(OscMessage("", std::int32_t{3})),
         "invalid 32 bytes: address does not begin with \"/\": bundle immediate \"\" ,i 3", true},
        {OscMessage("/", 1.0f), "/ ,f 1", false},
        {OscMessage("/" + std::string(2046, 'x'), 1.0f), "/" + std::string(2046, 'x') + " ,f 1",
         false},
        {{'/', 'a'}, "invalid 2 bytes: no terminated address", false},
    };
    // Each datagram is decoded once and checked three ways: its line, its address flag and its
    // hint.
    for (const Case& test : cases) {
        const varnelohost::ReceivedDatagram datagram =
            varnelohost::DecodeDatagram(test.bytes.data(), test.bytes.size());
        EXPECT_EQ(varnelohost::DatagramLine(datagram), test.line);
        // The flag marks only an address without a leading "/"; a datagram that fails for another
        // reason, such as the unterminated "/a", is not flagged.
        EXPECT_EQ(datagram.badAddress, test.badAddress) << test.line;
        const std::string hint = varnelohost::InvalidHint(datagram);
        // A hint is present exactly when decoding reported an error, so a valid datagram such as
        // "/ ,f 1" gets none.
        EXPECT_EQ(hint.empty(), datagram.error.empty()) << test.line;
        // The hint names the missing "/" exactly when the datagram is flagged for its address, and
        // for no other error.
        EXPECT_EQ(hint.find("does not begin with \"/\"") != std::string::npos, test.badAddress)
            << hint;
    }
}

// ---- the step rule, mirrored ------------------------------------------------

// The mirror is the plug-in's own rule for the step count the host finds;
// what it answers is tested with the rule itself (tests/sequencer). Here:
// that each count gets its own, and "Loop end" lies after the last step.
TEST(StepMirror, TakesTheStepCountOfEachBuild) {
    // Each step count a plug-in is built with, as kVariantStepCounts lists them.
    for (const std::uint32_t steps : kVariantStepCounts) {
        SCOPED_TRACE(steps);
        // ForSteps gives nothing for a count no build has, so it is checked before use.
        std::optional<varnelohost::StepMirror> mirror = varnelohost::StepMirror::ForSteps(steps);
        ASSERT_TRUE(mirror.has_value());
        EXPECT_EQ(mirror->StepCount(), steps);
        // From Run 0 into the last step, then onto "Loop end" (slot N, 1.0).
        EXPECT_EQ(mirror->SetRun(1.0f - 0.5f / static_cast<float>(steps)),
                  static_cast<float>(steps - 1) / static_cast<float>(steps));
        // A Run half a step below 1.0 lies in the middle of the last step: with 4 steps, Run 0.875
        // gives step 3, and SetRun returns that step's start, 3/4 = 0.75.
        EXPECT_EQ(mirror->CurrentStep(), static_cast<std::int32_t>(steps - 1));
        // Run 1.0 lands on slot N, "Loop end", rather than on the last step.
        EXPECT_EQ(mirror->SetRun(1.0f), 1.0f);
        EXPECT_EQ(mirror->CurrentStep(), static_cast<std::int32_t>(steps));
        // Setting a value on the "Loop end" slot gives no value to send.
        EXPECT_EQ(mirror->SetStep(steps, 0.5f), std::nullopt) << "Loop end never sends";
        mirror->SetStepFollow(true);
        // With step following switched on, setting step 0 to 0.5 returns that 0.5.
        EXPECT_EQ(mirror->SetStep(0, 0.5f), 0.5f);
    }
    // Counts no plug-in is built with: none, no power of two, beyond the largest.
    const std::uint32_t largest = std::end(kVariantStepCounts)[-1];
    // No count at all, a count that is not a power of two, one past the largest and twice the
    // largest must each be refused.
    for (const std::uint32_t steps : {0u, 3u, largest + 1, 2 * largest})
        EXPECT_FALSE(varnelohost::StepMirror::ForSteps(steps).has_value()) << steps;
}

// ---- how the plug-in reads the command -------------------------------------

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// NaN never compares equal to itself, so cases expecting it go through SameFloat.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Equal when == holds, which also treats +0 and -0 as equal, or when both values are NaN.
bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// One command with what the host must read from it: the address, the type, whether a range was
// given and its bounds; when no range is given the bounds are 0..1.
struct CommandCase {
    std::string command;
    std::string address;
    bool integer;
    bool hasRange;
    float min;
    float max;
    std::vector<std::string> warnings;  // a distinctive part of each, in order
};

// Lets a failing parameter be named by its command in test output instead of by the raw bytes of
// the struct.
void PrintTo(const CommandCase& test, std::ostream* out) { *out << "\"" << test.command << "\""; }

// Built once, on first call, and read by INSTANTIATE_TEST_SUITE_P when the tests are registered.
const std::vector<CommandCase>& CommandCases() {
    // A bound that does not read as a number comes out as 0 ("/a f[0:x]" gives max 0), and a
    // command that cannot be split at a blank keeps all of its text as the address (" /a f[0:9]"
    // with no range).
    static const std::vector<CommandCase> cases = {
        {"/fader f[0:255]", "/fader", false, true, 0.0f, 255.0f, {}},
        {"/scene i[1:12]", "/scene", true, true, 1.0f, 12.0f, {}},
        {"/layer1/opacity f", "/layer1/opacity", false, false, 0.0f, 1.0f, {}},
        {"/fader", "/fader", false, false, 0.0f, 1.0f, {}},
        {"/a f[ -1e3 : 0x10 ]", "/a", false, true, -1000.0f, 16.0f, {}},
        {"/a f[0:255", "/a", false, true, 0.0f, 255.0f, {"\"[0:255\" has no closing \"]\""}},
        {"/a f[0:255]  ", "/a", false, true, 0.0f, 255.0f, {}},
        {"/a f[0:255] extra",
         "/a",
         false,
         true,
         0.0f,
         255.0f,
         {"goes on after its range with \"extra\", which the plug-in ignores"}},
        {"", "", false, false, 0.0f, 1.0f, {"the OSC command is empty"}},
        {"fader f[0:255]",
         "fader",
         false,
         true,
         0.0f,
         255.0f,
         {"\"fader\" does not begin with \"/\""}},
        {" /a f[0:9]", " /a f[0:9]", false, false, 0.0f, 1.0f, {"begins with a blank"}},
        {"/a f[0,5:1]", "/a", false, true, 0.0f, 1.0f, {"min \"0,5\" is not wholly a number"}},
        {"/a f[abc:10]", "/a", false, true, 0.0f, 10.0f, {"min \"abc\" is not a number"}},
        {"/a f[0:x]", "/a", false, true, 0.0f, 0.0f, {"max \"x\" is not a number"}},
        {"/a f[0:]", "/a", false, true, 0.0f, 0.0f, {"max is empty"}},
        {"/a f[0:1,5]", "/a", false, true, 0.0f, 1.0f, {"max \"1,5\" is not wholly"}},
        {"/a f[:10]", "/a", false, false, 0.0f, 1.0f, {"\"[:10]\" has nothing before its \":\""}},
        {"/a f[0,255]", "/a", false, false, 0.0f, 1.0f, {"\"[0,255]\" has no \":\""}},
        {"/fader[0:255]", "/fader[0:255]", false, false, 0.0f, 1.0f, {"\"/fader f[0:255]\""}},
        {"/a[1] f[0:10]", "/a[1]", false, true, 1.0f, 10.0f, {"the address holds a \"[\""}},
        // Values that are not finite: every value sent is not one either.
        {"/a f[nan:1]", "/a", false, true, kNaN, 1.0f, {"min \"nan\" is not a finite number"}},
        {"/a i[0:inf]",
         "/a",
         true,
         true,
         0.0f,
         kInfinity,
         {"max \"inf\" is not a finite number: every value the plug-in sends is -2147483648"}},
        {"/a f[0:1e39]", "/a", false, true, 0.0f, kInfinity, {"max \"1e39\" lies beyond float32"}},
        // int32 arguments: a min or max beyond int32 as float32 reads it.
        {"/a i[0:1e10]",
         "/a",
         true,
         true,
         0.0f,
         1e10f,
         {"max \"1e10\" (10000000000 as float32) lies beyond int32"}},
        {"/a i[-2147483648:2147483647]",
         "/a",
         true,
         true,
         -2147483648.0f,
         2147483648.0f,
         {"max \"2147483647\" (2147483648 as float32) lies beyond int32"}},
        {"/a i[-1000000:1000000]", "/a", true, true, -1000000.0f, 1000000.0f, {}},
        {"/a f[0:1e10]", "/a", false, true, 0.0f, 1e10f, {}},
        // The letter after the blank.
        {"/a x[0:1]",
         "/a",
         false,
         true,
         0.0f,
         1.0f,
         {"the type letter \"x\" is neither i (int32) nor f (float32)"}},
        {"/a I[0:1]", "/a", false, true, 0.0f, 1.0f, {"\"I\" is upper-case"}},
        {"/a [0:1]", "/a", false, true, 0.0f, 1.0f, {"without a type letter"}},
        // A tab where the blank belongs: the hint puts the blank there.
        {"/a\tf[0:1]", "/a\tf[0:1]", false, false, 0.0f, 1.0f, {"\"\\t\" where a blank belongs"}},
        {"/a \tf[0:1]", "/a", false, true, 0.0f, 1.0f, {"the type letter \"\\t\""}},
        // A URL the plug-in refuses: that alone, as nothing is sent at all.
        {"osc.tcp://1.2.3.4:9/a x[nan:1]",
         "/a",
         false,
         true,
         kNaN,
         1.0f,
         {"\"osc.tcp://1.2.3.4:9\" is refused, as its protocol is not osc.udp: the plug-in sends "
          "nothing at all"}},
        {"osc.udp://lights.local:9000/a",
         "/a",
         false,
         false,
         0.0f,
         1.0f,
         {"as its host is neither an IPv4 address"}},
        {"osc.udp://1.2.3.4:0/a", "/a", false, false, 0.0f, 1.0f, {"as it has no port"}},
        {"osc.udp://1.2.3.4:9000",
         "",
         false,
         false,
         0.0f,
         1.0f,
         {"no OSC address beginning with \"/\" follows its port"}},
        {"osc.udp://127.0.0.1:9000/a f[0:1]", "/a", false, true, 0.0f, 1.0f, {}},
        {"a i[x:y]",
         "a",
         true,
         true,
         0.0f,
         0.0f,
         {"does not begin with \"/\"", "min \"x\" is not a number", "max \"y\" is not a number"}},
    };
    return cases;
}

// A parameterised test: each CommandCase becomes its own test.
class ExplainCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ExplainCommandTest, ReadsAsThePlugInReadsAndWarnsOfLikelyMistakes) {
    const CommandCase& test = GetParam();
    const varnelohost::CommandReport report = varnelohost::ExplainCommand(test.command, false);
    // For a command within the length limit, the kept text is the whole command.
    EXPECT_EQ(report.kept, test.command);
    EXPECT_EQ(report.address, test.address);
    EXPECT_EQ(report.integer, test.integer);
    EXPECT_EQ(report.hasRange, test.hasRange);
    EXPECT_TRUE(SameFloat(report.rangeMin, test.min)) << report.rangeMin;
    EXPECT_TRUE(SameFloat(report.rangeMax, test.max)) << report.rangeMax;
    // ASSERT, so that the index loop below never reads past either list.
    ASSERT_EQ(report.warnings.size(), test.warnings.size())
        << ::testing::PrintToString(report.warnings);
    for (std::size_t at = 0; at < test.warnings.size(); ++at) {
        // Warnings are matched in order, each by a distinctive part of it rather than by its whole
        // text.
        EXPECT_NE(report.warnings[at].find(test.warnings[at]), std::string::npos)
            << report.warnings[at];
        // Each warning stays on a single line.
        EXPECT_EQ(report.warnings[at].find('\n'), std::string::npos);
        // Each warning carries "; " before its hint.
        EXPECT_NE(report.warnings[at].find("; "), std::string::npos) << "a hint follows";
    }
}

// Registers one test for each case of CommandCases(), named Commands/ExplainCommandTest.
INSTANTIATE_TEST_SUITE_P(Commands, ExplainCommandTest, ::testing::ValuesIn(CommandCases()));

// The plug-in keeps the first 2047 characters: a longer command is read as
// cut, and says so; one of exactly that length is not cut.
TEST(ExplainCommand, ALongerCommandIsReadAsThePlugInKeepsIt) {
    // The length the plug-in keeps; the cases below are built from it.
    const std::size_t most = varnelohost::MaxCommandLength();
    ASSERT_EQ(most, 2047u);
    // An address of exactly the limit: "/" plus 2046 letters makes 2047 characters.
    const std::string address = "/" + std::string(most - 1, 'a');
    const varnelohost::CommandReport whole = varnelohost::ExplainCommand(address, false);
    EXPECT_EQ(whole.kept, address);
    EXPECT_TRUE(whole.warnings.empty());

    // Adding the 8 characters of " i[1:12]" gives 2055, the count the warning must name.
    const std::string cut = address + " i[1:12]";
    const varnelohost::CommandReport report = varnelohost::ExplainCommand(cut, false);
    EXPECT_EQ(report.given, cut);
    // The first 2047 characters are exactly the address, so the type letter and the range fall
    // outside what is kept.
    EXPECT_EQ(report.kept, address);
    EXPECT_EQ(report.address, address);
    EXPECT_FALSE(report.integer) << "the type went with the cut";
    EXPECT_FALSE(report.hasRange);
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("has 2055 characters"), std::string::npos)
        << report.warnings[0];
}

// A tab where the blank belongs: one warning, whose example puts the
// blank there (not a blank and a type letter after the tab).
TEST(ExplainCommand, ATabWhereTheBlankBelongsGetsTheBlankInItsPlace) {
    // The tab takes the place of the blank, so the reader sees one field and the example must turn
    // "\t" into " " rather than insert a blank and a type letter.
    const varnelohost::CommandReport report = varnelohost::ExplainCommand("/a\tf[0:1]", false);
    ASSERT_EQ(report.warnings.size(), 1u) << ::testing::PrintToString(report.warnings);
    EXPECT_NE(report.warnings[0].find("put a blank in its place, e.g. \"/a f[0:1]\""),
              std::string::npos)
        << report.warnings[0];
}

// ---- typos and the command as meant ------------------------------------------

// What a command sends, as the plug-in's parser reads it.
struct Sends {
    std::string url;  // "osc.udp://HOST:PORT"; "" for the built-in destination
    std::string address;
    bool integer;
    float min;
    float max;
};

struct TypoCase {
    std::string typed;
    std::string warning;     // a distinctive part of the first warning
    std::string suggestion;  // the command as meant; "" when the host cannot tell
    Sends meant;             // what the suggestion sends
};

// Named through varnelohost::Quote, since many typed commands hold invisible or non-ASCII
// characters.
void PrintTo(const TypoCase& test, std::ostream* out) { *out << varnelohost::Quote(test.typed); }

const std::vector<TypoCase>& TypoCases() {
    // Expectations shared by several cases; they are only read while the static list below is
    // first built.
    const Sends scene{"", "/scene", true, 1.0f, 12.0f};
    const Sends fader{"", "/fader", false, 0.0f, 255.0f};
    const Sends fader01{"", "/fader", false, 0.0f, 1.0f};
    const Sends x9000{"osc.udp://127.0.0.1:9000", "/x", false, 0.0f, 1.0f};
    const Sends a01{"", "/a", false, 0.0f, 1.0f};
    const Sends a255{"", "/a", false, 0.0f, 255.0f};
    // Each case pairs a typed mistake with the part of the first warning that names it, the
    // command the host suggests, and what that suggestion sends.
    static const std::vector<TypoCase> cases = {
        // A range in the wrong brackets, or in none: int32 0..1 goes out.
        {"/scene i(1:12)", "\"(1:12)\" stands in round brackets", "/scene i[1:12]", scene},
        {"/scene i{1:12}", "stands in curly brackets", "/scene i[1:12]", scene},
        {"/scene i<1:12>", "stands in angle brackets", "/scene i[1:12]", scene},
        {"/scene i 1:12", "\"1:12\" follow the type letter without square brackets",
         "/scene i[1:12]", scene},
        {"/scene i1:12", "the plug-in sends int32 0..1 to \"/scene\"", "/scene i[1:12]", scene},
        {"/scene 1:12",
         "no type letter follows the blank",
         "/scene f[1:12]",
         {"", "/scene", false, 1.0f, 12.0f}},
        {"/scene i\xEF\xBC\xBB"
         "1:12\xEF\xBC\xBD",
         "full-width \"\xEF\xBC\xBB\" and full-width \"\xEF\xBC\xBD\"", "/scene i[1:12]", scene},
        {"/scene i[1\xEF\xBC\x9A"
         "12]",
         "\"\xEF\xBC\x9A\", which the plug-in does not read", "/scene i[1:12]", scene},
        {"/a f[\xE2\x88\x92"
         "1:1]",
         "a minus sign, U+2212",
         "/a f[-1:1]",
         {"", "/a", false, -1.0f, 1.0f}},
        // Blanks.
        {"/layer 1/opacity f",
         "the address \"/layer 1/opacity\" holds a blank",
         "/layer1/opacity f",
         {"", "/layer1/opacity", false, 0.0f, 1.0f}},
        {"/my fader f[0:255]",
         "sends float32 0..255 to \"/my\"",
         "/myfader f[0:255]",
         {"", "/myfader", false, 0.0f, 255.0f}},
        {"/scene  i[1:12]", "more than one blank follows the address", "/scene i[1:12]", scene},
        {"/scene \ti[1:12]", "the type letter \"\\t\"", "/scene i[1:12]", scene},
        {"/fader\tf[0:255]", "\"\\t\" where a blank belongs", "/fader f[0:255]", fader},
        {" /fader f[0:255]", "begins with a blank", "/fader f[0:255]", fader},
        {"\t/fader f[0:255]", "begins with \"\\t\"", "/fader f[0:255]", fader},
        {"/fader\xC2\xA0"
         "f[0:255]",
         "a non-breaking space (U+00A0) where a blank belongs", "/fader f[0:255]", fader},
        {"/scene\xE3\x80\x80i[1:12]", "an ideographic (full-width) space (U+3000)",
         "/scene i[1:12]", scene},
        {"/fader f[0:255]\xE2\x80\x8B", "a zero-width space (U+200B), invisible", "/fader f[0:255]",
         fader},
        // The destination without "osc.udp://": all of it is the address.
        {"udp://127.0.0.1:9000/x f", "begin the destination with osc.udp://",
         "osc.udp://127.0.0.1:9000/x f", x9000},
        {"127.0.0.1:9000/x f", "without \"osc.udp://\" in front", "osc.udp://127.0.0.1:9000/x f",
         x9000},
        {"localhost:9000/x f", "built-in destination with all of it as the address",
         "osc.udp://localhost:9000/x f", x9000},
        {"OSC.UDP://127.0.0.1:9000/x f", "only \"osc.udp://\", in lower case",
         "osc.udp://127.0.0.1:9000/x f", x9000},
        {"osc.udp:/127.0.0.1:9000/x f", "\"osc.udp:/127.0.0.1:9000\"",
         "osc.udp://127.0.0.1:9000/x f", x9000},
        // A URL the plug-in refuses: nothing at all goes out.
        {"osc.UDP://127.0.0.1:9000/x f", "its protocol is not osc.udp",
         "osc.udp://127.0.0.1:9000/x f", x9000},
        {"osc.tcp://127.0.0.1:9000/x f", "the plug-in sends nothing at all",
         "osc.udp://127.0.0.1:9000/x f", x9000},
        {"osc.udp://127.0.0.1/x f",
         "no port from 1 to 65535",
         "osc.udp://127.0.0.1:7000/x f",
         {"osc.udp://127.0.0.1:7000", "/x", false, 0.0f, 1.0f}},
        {"osc.udp://127.0.0.1:9000 f[0:1]",
         "no OSC address",
         "osc.udp://127.0.0.1:9000/fader f[0:1]",
         {"osc.udp://127.0.0.1:9000", "/fader", false, 0.0f, 1.0f}},
        {"osc.udp://lights.local:9000/x f", "neither an IPv4 address", "", {}},
        // Pasted text: a byte-order mark, quotes.
        {"\xEF\xBB\xBF/fader f[0:255]", "a byte-order mark (U+FEFF), invisible", "/fader f[0:255]",
         fader},
        {"\xE2\x80\x9C/fader f[0:255]\xE2\x80\x9D",
         "curly quotes \xE2\x80\x9C and \xE2\x80\x9D, which the plug-in keeps", "/fader f[0:255]",
         fader},
        {"\xE2\x80\x98/fader f[0:255]\xE2\x80\x99",
         "sends float32 0..255 to \"\xE2\x80\x98/fader\"", "/fader f[0:255]", fader},
        {"\"/fader f[0:255]\"", "the command stands in quotes", "/fader f[0:255]", fader},
        // The type letter.
        {"/fader,f[0:1]", "\",f\" where a blank and the type letter belong", "/fader f[0:1]",
         fader01},
        {"/fader ,i[1:12]",
         "the comma for the type letter, so it sends float32",
         "/fader i[1:12]",
         {"", "/fader", true, 1.0f, 12.0f}},
        {"/fader[0:255]", "the command has no blank", "/fader f[0:255]", fader},
        {"/a I[0:1]", "\"I\" is upper-case", "/a i[0:1]", {"", "/a", true, 0.0f, 1.0f}},
        {"/a F[0:1]", "\"F\" is upper-case", "/a f[0:1]", a01},
        {"/a [0:1]", "without a type letter", "/a f[0:1]", a01},
        {"/a x[0:1]", "\"x\" is neither i (int32) nor f (float32)", "/a f[0:1]", a01},
        {"/a double[0:1]", "\"d\" is neither", "/a f[0:1]", a01},
        {"/a f x", "goes on after its type letter with \"x\"", "/a f", a01},
        // The address.
        {"fader f[0:255]", "\"fader\" does not begin with \"/\"", "/fader f[0:255]", fader},
        // The range.
        {"/a f[0,5:1]",
         "min \"0,5\" is not wholly a number",
         "/a f[0.5:1]",
         {"", "/a", false, 0.5f, 1.0f}},
        {"/a f[0,255]", "has no \":\" between min and max", "/a f[0:255]", a255},
        {"/a f[0-255]", "has no \":\"", "/a f[0:255]", a255},
        {"/a f[0..255]", "has no \":\"", "/a f[0:255]", a255},
        {"/a f[:255]", "has nothing before its \":\"", "/a f[0:255]", a255},
        {"/a f[0:255", "has no closing \"]\"", "/a f[0:255]", a255},
        {"/a f[0:255] extra", "goes on after its range with \"extra\"", "/a f[0:255]", a255},
        {"/a f[nan:1]", "is not a finite number", "", {}},
        {"/a i[0:1e10]", "lies beyond int32", "", {}},
        {"a i[x:y]", "does not begin with \"/\"", "", {}},
        // More than one mistake: the suggestion mends them all.
        {"\xE2\x80\x9C"
         "scene i(1:12)\xE2\x80\x9D",
         "curly quotes", "/scene i[1:12]", scene},
        {"/layer 1/opacity  f(0:1)",
         "holds a blank",
         "/layer1/opacity f[0:1]",
         {"", "/layer1/opacity", false, 0.0f, 1.0f}},
    };
    // Built on the first call; later calls return the same list.
    return cases;
}

// Each TypoCase becomes its own test.
class TypoTest : public ::testing::TestWithParam<TypoCase> {};

// Each typo gets a warning that names it; each hint ends with the command
// as meant, which itself reads with no warning and sends what was meant.
// Where the host cannot tell what was meant, no command is suggested.
TEST_P(TypoTest, IsWarnedOfAndTheSuggestionReadsClean) {
    const TypoCase& test = GetParam();
    const varnelohost::CommandReport report = varnelohost::ExplainCommand(test.typed, false);
    ASSERT_FALSE(report.warnings.empty());
    // Only the first warning must name the typo; later warnings may cover other mistakes in the
    // same command.
    EXPECT_NE(report.warnings[0].find(test.warning), std::string::npos) << report.warnings[0];
    // The suggestion must match exactly, and is empty where the host cannot tell what was meant.
    EXPECT_EQ(report.suggestion, test.suggestion);
    for (const std::string& warning : report.warnings) {
        // Where the example of the suggestion starts in this warning, or npos.
        const std::size_t example = warning.find(", e.g. \"" + test.suggestion + "\"");
        if (test.suggestion.empty()) {
            // With no suggestion, no warning may offer an example command starting with "/" or
            // "osc.".
            EXPECT_EQ(warning.find("e.g. \"/"), std::string::npos) << warning;
            EXPECT_EQ(warning.find("e.g. \"osc."), std::string::npos) << warning;
        } else {
            // The example must close the warning: 9 is the 8 characters of `, e.g. "` plus the
            // closing quote, so for the suggestion "/a f" in a warning of 40 characters the
            // example begins at 40 - 4 - 9 = 27.
            EXPECT_EQ(example, warning.size() - test.suggestion.size() - 9) << warning;
        }
    }
    // With nothing suggested there is no command to read again.
    if (test.suggestion.empty()) return;

    // The suggestion is read again as a command of its own: it must raise no warning and suggest
    // nothing further.
    const varnelohost::CommandReport meant = varnelohost::ExplainCommand(test.suggestion, false);
    EXPECT_EQ(meant.warnings, std::vector<std::string>{});
    EXPECT_EQ(meant.suggestion, "");
    EXPECT_EQ(meant.TargetUrl(), test.meant.url);
    // The built-in destination is expected exactly when no URL is.
    EXPECT_EQ(meant.target == varnelohost::Target::kBuiltIn, test.meant.url.empty());
    EXPECT_EQ(meant.address, test.meant.address);
    EXPECT_EQ(meant.integer, test.meant.integer);
    EXPECT_EQ(meant.rangeMin, test.meant.min);
    EXPECT_EQ(meant.rangeMax, test.meant.max);
}

// Registers one test for each case of TypoCases(), named Typos/TypoTest.
INSTANTIATE_TEST_SUITE_P(Typos, TypoTest, ::testing::ValuesIn(TypoCases()));

// Where the plug-in sends, as its parser reads the URL.
TEST(ExplainCommand, NamesWhereThePlugInSends) {
    using varnelohost::Target;
    // The host is folded to lower case and the numbers lose their leading zeros in the URL given
    // back; a port over 65535 means nowhere; a scheme other than osc.udp, such as http, leaves the
    // built-in destination.
    const struct {
        const char* command;
        Target target;
        std::string url;
    } cases[] = {
        {"/a f[0:1]", Target::kBuiltIn, ""},
        {"osc.udp://127.0.0.1:9000/a", Target::kUrl, "osc.udp://127.0.0.1:9000"},
        {"osc.udp://LocalHost:09000/a", Target::kUrl, "osc.udp://127.0.0.1:9000"},
        {"osc.udp://192.168.001.020:8000/fader f[0:255]", Target::kUrl,
         "osc.udp://192.168.1.20:8000"},
        {"osc.udp://1.2.3.4:65536/a", Target::kNowhere, ""},
        {"http://1.2.3.4:80/a", Target::kBuiltIn, ""},
    };
    // Checks both the kind of destination and the URL the report gives for it.
    for (const auto& test : cases) {
        const varnelohost::CommandReport report = varnelohost::ExplainCommand(test.command, false);
        EXPECT_EQ(report.target, test.target) << test.command;
        EXPECT_EQ(report.TargetUrl(), test.url) << test.command;
    }
}

TEST(CommandLines, StableLinesForScripts) {
    // true marks the command as the default, which adds the "command default" line ahead of the
    // others.
    varnelohost::CommandReport defaulted = varnelohost::ExplainCommand("/fader f[0:255]", true);
    EXPECT_EQ(
        varnelohost::CommandLines(defaulted),
        (std::vector<std::string>{
            "command default \"/fader f[0:255]\" (no --set \"OSC command=...\" given)",
            "command address \"/fader\" float32 range 0 255", "command destination built-in"}));
    EXPECT_EQ(varnelohost::CommandLines(
                  varnelohost::ExplainCommand("osc.udp://localhost:9000/s i[-1.5:1e3]", false)),
              (std::vector<std::string>{"command address \"/s\" int32 range -1.5 1000",
                                        "command destination osc.udp://127.0.0.1:9000"}));
    // A host that is neither a name the reader takes nor an IPv4 address: the destination is
    // refused and the warning comes third.
    const std::vector<std::string> refused =
        varnelohost::CommandLines(varnelohost::ExplainCommand("osc.udp://x:1/a", false));
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[1], "command destination refused");
    EXPECT_EQ(refused[2].rfind("warning the destination URL \"osc.udp://x:1\" is refused", 0), 0u)
        << refused[2];
    // An empty command still reports an empty address and the 0..1 range that applies, with its
    // warning last.
    const std::vector<std::string> empty =
        varnelohost::CommandLines(varnelohost::ExplainCommand("", false));
    ASSERT_EQ(empty.size(), 3u);
    EXPECT_EQ(empty[0], "command address \"\" float32 range 0 1 (no range: 0..1 applies)");
    EXPECT_EQ(empty[2].rfind("warning the OSC command is empty", 0), 0u) << empty[2];
}

// ---- where the host listens --------------------------------------------------

TEST(DecideListening, ListensWhereThePlugInSendsWhenThatIsThisMachine) {
    using varnelohost::BuiltInDestination;
    using varnelohost::ListenRequest;
    // Four commands: no URL, a URL to this machine, one to another machine and one with a refused
    // scheme.
    const varnelohost::CommandReport plain = varnelohost::ExplainCommand("/a f", false);
    const varnelohost::CommandReport here =
        varnelohost::ExplainCommand("osc.udp://localhost:9000/a f", false);
    const varnelohost::CommandReport there =
        varnelohost::ExplainCommand("osc.udp://10.0.0.2:9000/a f", false);
    const varnelohost::CommandReport refused =
        varnelohost::ExplainCommand("osc.tcp://127.0.0.1:9000/a f", false);
    const BuiltInDestination loopback{"127.0.0.1", 7000};
    const BuiltInDestination desk{"192.168.1.20", 8000};
    // "LOCALHOST" in capitals and a port other than 7000 still count as this machine: the case
    // below expects listening on 9100.
    const BuiltInDestination localName{"LOCALHOST", 9100};
    // Each case: a request from --listen or --no-listen, a command (or none), the built-in
    // destination, and the port, note and error expected.
    const struct {
        const char* what;
        ListenRequest request;
        const varnelohost::CommandReport* command;
        BuiltInDestination builtIn;
        std::optional<std::uint16_t> port;
        std::string note;   // a part of it; "" for none
        std::string error;  // a part of it; "" for none
    } cases[] = {
        {"the built-in destination", {}, &plain, loopback, 7000, "", ""},
        {"no OSC command", {}, nullptr, loopback, 7000, "", ""},
        {"a build for localhost:9100", {}, &plain, localName, 9100, "", ""},
        {"--listen", {true, 8000}, &plain, loopback, 8000, "", ""},
        {"--no-listen", {false, {}}, &plain, loopback, std::nullopt, "", ""},
        {"a URL to this machine", {}, &here, loopback, 9000, "", ""},
        {"a URL to this machine, --no-listen", {false, {}}, &here, loopback, std::nullopt, "", ""},
        {"a URL elsewhere",
         {},
         &there,
         loopback,
         std::nullopt,
         "sends to osc.udp://10.0.0.2:9000",
         ""},
        {"a refused URL", {}, &refused, loopback, std::nullopt, "", ""},
        {"a build for another machine",
         {},
         &plain,
         desk,
         std::nullopt,
         "this build send to 192.168.1.20:8000",
         ""},
        {"a build for another machine, --listen", {true, 8000}, &plain, desk, 8000, "", ""},
        {"--listen with a URL",
         {true, 8000},
         &here,
         loopback,
         std::nullopt,
         "",
         "the command names its own: osc.udp://127.0.0.1:9000"},
        {"--listen with a refused URL",
         {true, 8000},
         &refused,
         loopback,
         std::nullopt,
         "",
         "a refused URL"},
    };
    // The host listens only where the plug-in sends to this machine, and --listen paired with a
    // URL of the command's own is an error.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const varnelohost::Listening listening =
            varnelohost::DecideListening(test.request, test.command, test.builtIn);
        EXPECT_EQ(listening.port, test.port);
        // Checks that a note is present exactly when one is expected; the next check alone would
        // pass for any note, as find("") gives 0.
        EXPECT_EQ(listening.note.empty(), test.note.empty()) << listening.note;
        EXPECT_NE(listening.note.find(test.note), std::string::npos) << listening.note;
        // As for the note: presence first, then the expected part, as find("") matches anything.
        EXPECT_EQ(listening.error.empty(), test.error.empty()) << listening.error;
        EXPECT_NE(listening.error.find(test.error), std::string::npos) << listening.error;
    }
}

// This build's plug-ins send to 127.0.0.1:7000 unless it names another.
TEST(DecideListening, ThisBuildsDestinationIsTheOneItsPlugInsWereBuiltFor) {
    // The destination this build's plug-ins send to is set by the build through
    // VARNELO_TEST_OSC_HOST and VARNELO_TEST_OSC_PORT.
    const varnelohost::BuiltInDestination builtIn = varnelohost::ThisBuildsDestination();
    EXPECT_EQ(builtIn.host, VARNELO_TEST_OSC_HOST);
    EXPECT_EQ(builtIn.port, VARNELO_TEST_OSC_PORT);
}

TEST(SilenceHint, SaysNothingArrivedAndWhereItMoreLikelyWent) {
    // Two commands, without a URL and with one, heard at three requests: none, --listen 9000 and
    // --listen 7000.
    const varnelohost::CommandReport plain = varnelohost::ExplainCommand("/a f", false);
    const varnelohost::CommandReport url =
        varnelohost::ExplainCommand("osc.udp://127.0.0.1:9000/a f", false);
    const varnelohost::ListenRequest none;
    const varnelohost::ListenRequest listen9000{true, 9000};
    const varnelohost::ListenRequest listen7000{true, 7000};
    const varnelohost::BuiltInDestination builtIn{"127.0.0.1", 7000};
    // Each case: the port listened on, how many values were due (if known), the command, the
    // request, and the start and a part of the expected hint.
    const struct {
        const char* what;
        std::uint16_t port;
        std::optional<std::uint64_t> due;
        const varnelohost::CommandReport* command;
        varnelohost::ListenRequest request;
        std::string start;  // "" for no hint at all
        std::string part;
    } cases[] = {
        {"the built-in port", 7000, 4, &plain, none,
         "nothing arrived at 127.0.0.1:7000, though the plug-in was due to send 4 values: a "
         "plug-in built for another destination sends there",
         "give --listen PORT"},
        {"one value, no command", 7000, 1, nullptr, none, "", "due to send 1 value:"},
        {"a URL", 9000, 2, &url, none, "", "reads no destination URL"},
        {"no count", 7000, std::nullopt, &plain, none, "nothing arrived at 127.0.0.1:7000: ", ""},
        // --listen that heard nothing is the likely cause, and said to be.
        {"--listen", 9000, 2, &plain, listen9000,
         "nothing arrived at 127.0.0.1:9000, though the plug-in was due to send 2 values: "
         "--listen 9000 listens for a plug-in built to send to port 9000, and the plug-ins of "
         "this build send to 127.0.0.1:7000",
         "leave --listen out for them"},
        {"--listen at the built-in port", 7000, 2, &plain, listen7000, "", "give --listen PORT"},
        {"nothing due", 7000, 0, &plain, none, "", ""},
    };
    // Nothing due, 0 values, gives no hint at all; a count of 1 gives "1 value", singular.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const std::string hint =
            varnelohost::SilenceHint(test.port, test.due, test.command, test.request, builtIn);
        // Both parts empty means no hint may be given at all.
        if (test.start.empty() && test.part.empty()) {
            EXPECT_EQ(hint, "") << "nothing was due";
            continue;
        }
        // A prefix check; an empty start passes for any hint.
        EXPECT_EQ(hint.rfind(test.start, 0), 0u) << hint;
        EXPECT_NE(hint.find(test.part), std::string::npos) << hint;
        // The hint stays on a single line.
        EXPECT_EQ(hint.find('\n'), std::string::npos);
    }
    // When --listen heard nothing at its port, the hint blames --listen and not how the plug-in
    // was built.
    const std::string listened = varnelohost::SilenceHint(9000, 2, &plain, listen9000, builtIn);
    EXPECT_EQ(listened.find("a plug-in built for another destination"), std::string::npos)
        << "--listen is the cause, not the plug-in's build: " << listened;
}

// The host did not listen: for a refused URL, that nothing went out and
// the command as meant; else where the values due went, and how many.
TEST(UnheardHint, SaysWhereTheValuesWentOrThatNoneWentOut) {
    // A refused URL the host can mend, a refused one it cannot, and a command without a URL.
    const varnelohost::CommandReport refused =
        varnelohost::ExplainCommand("osc.tcp://127.0.0.1:9000/a f", false);
    const varnelohost::CommandReport unmendable =
        varnelohost::ExplainCommand("osc.udp://lights.local:9000/a f", false);
    const varnelohost::CommandReport plain = varnelohost::ExplainCommand("/a f", false);
    // Each case: where the values went (empty where nowhere), how many were due (if known), the
    // command, and the whole hint expected.
    const struct {
        const char* what;
        std::string sendsTo;
        std::optional<std::uint64_t> due;
        const varnelohost::CommandReport* command;
        std::string hint;  // "" for none
    } cases[] = {
        {"a refused URL", "", 4, &refused,
         "none of the 4 values due went out: the command's destination URL is refused, and with "
         "it the plug-in sends nothing at all; correct the command, e.g. "
         "\"osc.udp://127.0.0.1:9000/a f\""},
        {"a refused URL the host cannot mend", "", 1, &unmendable,
         "the value due did not go out: the command's destination URL is refused, and with it "
         "the plug-in sends nothing at all; correct the URL as the warning says"},
        {"a refused URL, nothing due", "", 0, &refused,
         "the plug-in sends nothing: the command's destination URL is refused, and with it the "
         "plug-in sends nothing at all; correct the command, e.g. "
         "\"osc.udp://127.0.0.1:9000/a f\""},
        {"--no-listen", "127.0.0.1:7000", 8, &plain,
         "not listening here: the plug-in was due to send 8 values to 127.0.0.1:7000, for "
         "whatever receives there"},
        {"another machine", "192.0.2.1:9", std::nullopt, &plain,
         "not listening here: the plug-in sends to 192.0.2.1:9"},
        {"nowhere known", "", 3, nullptr, ""},
    };
    // The count is worded as given: "4 values" or "the value" when one was due, and with none due
    // the hint says the plug-in sends nothing.
    for (const auto& test : cases) {
        EXPECT_EQ(varnelohost::UnheardHint(test.sendsTo, test.due, test.command), test.hint)
            << test.what;
    }
}

// Where the plug-in sends, as the host tells it, for every kind of command.
TEST(DecideListening, SaysWhereThePlugInSends) {
    // The destination the host reports, as host:port: --listen changes it to this machine at its
    // port, a URL names its own, and a refused URL gives none.
    const varnelohost::BuiltInDestination builtIn{"127.0.0.1", 7000};
    const struct {
        std::string command;
        varnelohost::ListenRequest request;
        std::string sendsTo;
    } cases[] = {
        {"/a f", {}, "127.0.0.1:7000"},
        {"/a f", {true, 9000}, "127.0.0.1:9000"},
        {"/a f", {false, {}}, "127.0.0.1:7000"},
        {"osc.udp://localhost:9001/a f", {}, "127.0.0.1:9001"},
        {"osc.udp://192.0.2.1:9/a f", {false, {}}, "192.0.2.1:9"},
        {"osc.tcp://127.0.0.1:9000/a f", {}, ""},
    };
    for (const auto& test : cases) {
        // Each command is read as it would be given with --set before it is decided where it
        // sends.
        const varnelohost::CommandReport report = varnelohost::ExplainCommand(test.command, false);
        EXPECT_EQ(varnelohost::DecideListening(test.request, &report, builtIn).sendsTo,
                  test.sendsTo)
            << test.command;
    }
}

// ---- text for the terminal ---------------------------------------------------

// What would act on a terminal is written out; every other character,
// UTF-8 included, stays as it is.
TEST(Printable, WritesOutWhatATerminalWouldActOn) {
    // Control characters, including tab, line breaks and DEL, and their C1 forms encoded in UTF-8,
    // are written as \xNN per byte; valid UTF-8 text is left as it is; bytes that do not form
    // UTF-8 are written out too.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Varnelo 8", "Varnelo 8"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {"a\tb\nc\rd\x7F", "a\\x09b\\x0Ac\\x0Dd\\x7F"},
        {"\xC3\xA9t\xC3\xA9 \xE2\x9C\x93", "\xC3\xA9t\xC3\xA9 \xE2\x9C\x93"},
        {"\xC2\x9B"
         "31m",
         "\\xC2\\x9B"
         "31m"},  // CSI as a C1 control
        {"\xFF\xC3", "\\xFF\\xC3"},
        {std::string("a\0b", 3), "a\\x00b"},
    };
    // The embedded zero byte needs std::string("a\0b", 3), since a plain literal would end at the
    // zero.
    for (const auto& test : cases) EXPECT_EQ(varnelohost::Printable(test.text), test.shown);
}

// ---- plug-in names ---------------------------------------------------------

TEST(NearestPluginName, SuggestsTheNameMostLikelyMeant) {
    // Case, a path and an extension are ignored; "0" for "o", swapped letters and a blank inside
    // the name are forgiven; a count no build has maps to the one below it here; a bare name or an
    // unrelated word gets no suggestion.
    const struct {
        const char* argument;
        const char* nearest;
    } cases[] = {
        {"varnelo8", "Varnelo8"},
        {"VARNELO16.SO", "Varnelo16"},
        {"/no/such/varnelo32.so", "Varnelo32"},
        {"Varnelo5", "Varnelo4"},
        {"Varnelo6", "Varnelo4"},
        {"Varnelo12", "Varnelo8"},
        {"Varnelo33", "Varnelo32"},
        {"Varnel08", "Varnelo8"},
        {"Vanrelo16", "Varnelo16"},
        {"Varnelo 5", "Varnelo4"},
        {"varnelo 16", "Varnelo16"},
        {"Varnelo", ""},
        {"fader", ""},
        {"", ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(varnelohost::NearestPluginName(test.argument), test.nearest) << test.argument;
}

// ---- the live view -------------------------------------------------------

// The display column of the first occurrence of `text` in a panel line.
int ColumnOf(const std::string& line, const std::string& text) {
    // The column is counted in characters, not bytes, from the start of the line to the match.
    const std::size_t at = line.find(text);
    if (at == std::string::npos) return -1;
    int column = 0;
    for (std::size_t index = 0; index < at; ++index) {
        // Skips an escape sequence up to and including its final "m", since it takes no column on
        // screen.
        if (line[index] == '\x1b') {
            index = line.find('m', index);
            continue;
        }
        // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so each character
        // counts as one column whatever its length in bytes.
        if ((static_cast<unsigned char>(line[index]) & 0xC0) != 0x80) ++column;
    }
    return column;
}

// A panel with evenly spaced steps: with 4 steps their values are 0, 0.25, 0.5 and 0.75, and "Loop
// end" stands at 1.0.
varnelohost::PanelState Panel(std::size_t steps, std::int32_t currentStep) {
    varnelohost::PanelState panel;
    panel.pluginName = "Varnelo " + std::to_string(steps);
    panel.currentStep = currentStep;
    for (std::size_t slot = 0; slot < steps; ++slot)
        panel.steps.push_back(static_cast<float>(slot) / steps);
    panel.loopEnd = 1.0f;
    return panel;
}

// The marker stands under the label of the current step (0-based); step N
// (Run 1.0) is "Loop end", labelled E.
TEST(LiveView, MarksTheCurrentStep) {
    // Each case: the step count, the current step (0-based) and the label it must stand under,
    // 1-based, or "E" for "Loop end".
    struct Case {
        std::size_t steps;
        std::int32_t current;
        std::string label;
    };
    for (const Case& mark : {Case{4, 2, "3"}, Case{4, 0, "1"}, Case{4, 4, "E"}, Case{8, 7, "8"},
                             Case{16, 15, "16"}, Case{32, 16, "17"}, Case{32, 32, "E"}}) {
        SCOPED_TRACE(std::to_string(mark.current) + " of " + std::to_string(mark.steps));
        // Both with and without UTF-8, as the marker character differs between them.
        for (const bool utf8 : {true, false}) {
            const std::vector<std::string> lines =
                varnelohost::RenderPanel(Panel(mark.steps, mark.current), utf8, 200);
            ASSERT_GE(lines.size(), 4u);
            // The marker line comes third from the end and the label line second from the end.
            const std::string& markers = lines[lines.size() - 3];
            const std::string& labels = lines[lines.size() - 2];
            // The label is searched with a blank on each side, so "1" does not match inside "16";
            // the +1 steps past that leading blank to the label itself.
            EXPECT_EQ(ColumnOf(markers, utf8 ? "▲" : "^"),
                      ColumnOf(labels, " " + mark.label + " ") + 1)
                << markers << "\n"
                << labels;
        }
    }
}

// The last line says what became of the values: the last datagram, or
// that the plug-in sends nothing, or where they went when not heard here.
TEST(LiveView, TheSentLineTellsWhatBecameOfTheValues) {
    const struct {
        const char* what;
        // The delivery, the last datagram shown, and the last line expected once escape sequences
        // are stripped.
        varnelohost::Delivery delivery;
        std::string lastSent;
        std::string line;  // without escape sequences
    } cases[] = {
        {"listening",
         {"127.0.0.1:7000", "127.0.0.1:7000", false},
         "/a ,f 1",
         " sent  /a ,f 1   3 datagrams"},
        {"listening, nothing yet",
         {"127.0.0.1:7000", "127.0.0.1:7000", false},
         "",
         " sent  nothing yet"},
        {"a refused URL",
         {"", "", true},
         "",
         " sent  nothing: the destination URL is refused   2 values due"},
        {"not listening",
         {"", "127.0.0.1:7000", false},
         "",
         " sent  to 127.0.0.1:7000, not listened to here   2 values due"},
    };
    for (const auto& test : cases) {
        varnelohost::PanelState panel = Panel(4, 1);
        panel.delivery = test.delivery;
        panel.lastSent = test.lastSent;
        // 3 datagrams received and 2 values due: the first case shows the count of datagrams, and
        // the cases not heard here show the values due.
        panel.received = 3;
        panel.due = 2;
        // Only the last line of the panel, the one telling what became of the values.
        std::string line = varnelohost::RenderPanel(panel, true, 200).back();
        // Each escape sequence is removed from its escape character through its "m", so only the
        // visible text is compared.
        for (std::size_t escape = line.find('\x1b'); escape != std::string::npos;
             escape = line.find('\x1b'))
            line.erase(escape, line.find('m', escape) + 1 - escape);
        EXPECT_EQ(line, test.line) << test.what;
    }
}

TEST(LiveView, StaysWithinTheTerminalWidth) {
    // 32 steps at narrow widths, where not all labels fit.
    for (const int width : {20, 40, 80}) {
        for (const std::string& line : varnelohost::RenderPanel(Panel(32, 6), true, width)) {
            int columns = 0;
            // Columns are counted as in ColumnOf: escape sequences skipped, UTF-8 continuation
            // bytes not counted.
            for (std::size_t index = 0; index < line.size(); ++index) {
                if (line[index] == '\x1b') {
                    index = line.find('m', index);
                    continue;
                }
                if ((static_cast<unsigned char>(line[index]) & 0xC0) != 0x80) ++columns;
            }
            // Strictly below the width: every line leaves the last column of the terminal unused.
            EXPECT_LT(columns, width) << line;
        }
    }
}

}  // namespace
