// The Windows OpenGL loader inside the shipped DLLs, through plugMain, in a
// real WGL context. The DLL's own calls of glGetString and
// wglGetProcAddress (its imports from opengl32.dll) are answered here, as
// drivers answer them: the version strings they give, an extension string
// that cannot be read, and the 0, 1, 2, 3 and -1 some give for a name they
// lack. The glActiveTexture handed out records each call and passes it on
// to the context's own, so everything else a frame does is drawn for real.
// Each case loads its DLL afresh: FreeLibrary unloads it, and with it the
// loader's once-per-library decision.
//
// GlContextAtHand leaves the driver's answers alone: it says which OpenGL
// the machine gave (Wine's Mesa, or Windows' own 1.1 on a machine without a
// GPU) and checks the path that version takes, in each of the four DLLs.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GlTest.h"
#include "ImportTable.h"
#include "PluginHost.h"
#include "Plugins.h"

namespace {

using tests::Frame;
using tests::GlTest;
using tests::Picture;

// What wglGetProcAddress answers the DLL for glActiveTexture.
enum class EntryPoint { kWorking, kNull, kOne, kTwo, kThree, kMinusOne };

// The driver as the DLL sees it, and what the DLL asked and called. A
// global: the DLL's imports are plain function pointers.
struct Driver {
    bool answersStrings = false;  // version and extensions below, or the context's own
    const char* version = nullptr;
    const char* extensions = nullptr;
    EntryPoint entryPoint = EntryPoint::kWorking;
    PFNGLACTIVETEXTUREPROC contextsActiveTexture = nullptr;  // null in a context of one unit
    std::vector<std::string> asked;                          // names passed to wglGetProcAddress
    std::vector<GLenum> activated;                           // units passed to glActiveTexture
};

Driver driver;

const GLubyte* APIENTRY AnsweredGetString(GLenum name) {
    if (driver.answersStrings && name == GL_VERSION)
        return reinterpret_cast<const GLubyte*>(driver.version);
    if (driver.answersStrings && name == GL_EXTENSIONS)
        return reinterpret_cast<const GLubyte*>(driver.extensions);
    return glGetString(name);
}

void APIENTRY RecordedActiveTexture(GLenum unit) {
    driver.activated.push_back(unit);
    if (driver.contextsActiveTexture != nullptr) driver.contextsActiveTexture(unit);
}

// A function pointer as wglGetProcAddress returns it, from a number.
PROC AsProc(std::intptr_t number) { return reinterpret_cast<PROC>(number); }

PROC WINAPI AnsweredGetProcAddress(LPCSTR name) {
    driver.asked.emplace_back(name);
    if (std::strcmp(name, "glActiveTexture") != 0) return wglGetProcAddress(name);
    switch (driver.entryPoint) {
    case EntryPoint::kWorking:
        return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(&RecordedActiveTexture));
    case EntryPoint::kNull: return nullptr;
    case EntryPoint::kOne: return AsProc(1);
    case EntryPoint::kTwo: return AsProc(2);
    case EntryPoint::kThree: return AsProc(3);
    case EntryPoint::kMinusOne: return AsProc(-1);
    }
    return nullptr;
}

// The file name at the end of `path`, as GetModuleHandle finds a loaded DLL.
std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A DLL loaded afresh with its opengl32 imports answered here.
class AnsweredPlugin {
public:
    explicit AnsweredPlugin(const std::string& path) {
        std::string error;
        library = hostkit::PluginLibrary::Load(path, &error);
        EXPECT_NE(library, nullptr) << error;
        if (library == nullptr) return;
        void* const module = GetModuleHandleA(FileName(path).c_str());
        EXPECT_NE(RedirectedTo(module, "glGetString", reinterpret_cast<void*>(&AnsweredGetString)),
                  nullptr);
        EXPECT_NE(RedirectedTo(module, "wglGetProcAddress",
                               reinterpret_cast<void*>(&AnsweredGetProcAddress)),
                  nullptr);
        instance = std::make_unique<hostkit::PluginInstance>(*library);
        EXPECT_TRUE(instance->Valid());
    }

    bool Ready() const { return instance != nullptr && instance->Valid(); }
    std::uint32_t Frame(const ffgl::ProcessOpenGLRecord& frame) const {
        return instance->ProcessFrame(frame);
    }

private:
    static void* RedirectedTo(void* module, const char* function, void* replacement) {
        return tests::RedirectImport(module, "opengl32.dll", function, replacement);
    }

    std::unique_ptr<hostkit::PluginLibrary> library;
    std::unique_ptr<hostkit::PluginInstance> instance;
};

int ActiveUnit() {
    GLint active = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    return active - GL_TEXTURE0;
}

// A test in a real context with the driver's answers reset: the
// context's own strings, a working entry point, nothing recorded yet.
class WglTest : public GlTest {
protected:
    void SetUp() override {
        driver = Driver{};
        GlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        driver.contextsActiveTexture = tests::HostActiveTexture();
    }

    // The host leaves unit 1 active before the frame where the context has
    // a second unit, as a host that draws with two textures does.
    std::uint32_t FrameAfterUnitOne(const AnsweredPlugin& plugin, const Frame& frame) const {
        if (driver.contextsActiveTexture != nullptr) driver.contextsActiveTexture(GL_TEXTURE1);
        driver.activated.clear();
        return plugin.Frame(frame.record);
    }

    void AnswerStrings(const char* version, const char* extensions) {
        driver.answersStrings = true;
        driver.version = version;
        driver.extensions = extensions;
    }

    const Picture picture = tests::MakePicture(kWidth, kHeight, 1024, 512);
};

const std::vector<std::string> kAskedForIt{"glActiveTexture"};
const std::vector<std::string> kAskedNothing{};
const std::vector<GLenum> kUnitZero{GL_TEXTURE0};
const std::vector<GLenum> kNoCall{};

constexpr const char* kExtensions = "GL_ARB_multitexture GL_EXT_bgra";

// One driver's answers and what the loader must do with them over three
// frames: ask wglGetProcAddress for glActiveTexture at the first frame
// (never again), and call it with unit 0 before every frame.
struct Answers {
    const char* name;
    const char* version;
    EntryPoint entryPoint;
    bool asks;
    bool calls;
};

void PrintTo(const Answers& answers, std::ostream* out) { *out << answers.name; }

class DriverAnswers : public WglTest, public ::testing::WithParamInterface<Answers> {};

TEST_P(DriverAnswers, DecideOnceWhetherUnitZeroIsSelected) {
    const Answers& answers = GetParam();
    AnswerStrings(answers.version, kExtensions);
    driver.entryPoint = answers.entryPoint;
    const AnsweredPlugin plugin(tests::VariantWithSteps(4).path);
    ASSERT_TRUE(plugin.Ready());
    const Frame frame(tests::RecordFor(picture, Texture(picture)));

    for (int frameNumber = 1; frameNumber <= 3; ++frameNumber) {
        EXPECT_EQ(FrameAfterUnitOne(plugin, frame), ffgl::kSuccess) << "frame " << frameNumber;
        EXPECT_EQ(driver.activated, answers.calls ? kUnitZero : kNoCall) << "frame " << frameNumber;
        if (driver.contextsActiveTexture != nullptr) {
            EXPECT_EQ(ActiveUnit(), answers.calls ? 0 : 1) << "frame " << frameNumber;
        }
    }
    EXPECT_EQ(driver.asked, answers.asks ? kAskedForIt : kAskedNothing);
}

INSTANTIATE_TEST_SUITE_P(
    WglAnswers, DriverAnswers,
    ::testing::Values(Answers{"Mesa45", "4.5 (Compatibility Profile) Mesa 22.3.6",
                              EntryPoint::kWorking, true, true},
                      Answers{"Nvidia46", "4.6.0 NVIDIA 537.58", EntryPoint::kWorking, true, true},
                      Answers{"IntelBuild", "4.6.0 - Build 31.0.101.2125", EntryPoint::kWorking,
                              true, true},
                      Answers{"Version13", "1.3", EntryPoint::kWorking, true, true},
                      // 1.10 is later than 1.3, though 1.1 as a decimal number is not.
                      Answers{"MinorTen", "1.10", EntryPoint::kWorking, true, true},
                      Answers{"MajorTen", "10.0", EntryPoint::kWorking, true, true},
                      Answers{"Version12", "1.2 Mesa 22.3.6", EntryPoint::kWorking, false, false},
                      Answers{"WindowsOwn11", "1.1.0", EntryPoint::kWorking, false, false},
                      Answers{"NoMinor", "4", EntryPoint::kWorking, false, false},
                      Answers{"NoMinorDigits", "4.x", EntryPoint::kWorking, false, false},
                      Answers{"EmptyVersion", "", EntryPoint::kWorking, false, false},
                      Answers{"NullVersion", nullptr, EntryPoint::kWorking, false, false},
                      Answers{"EntryPointNull", "4.5", EntryPoint::kNull, true, false},
                      Answers{"EntryPointOne", "4.5", EntryPoint::kOne, true, false},
                      Answers{"EntryPointTwo", "4.5", EntryPoint::kTwo, true, false},
                      Answers{"EntryPointThree", "4.5", EntryPoint::kThree, true, false},
                      Answers{"EntryPointMinusOne", "4.5", EntryPoint::kMinusOne, true, false}),
    [](const ::testing::TestParamInfo<Answers>& info) { return info.param.name; });

// A core profile of a driver that answers null for its extensions (as
// OpenGL has it, unlike Wine): no frame there asks or calls, until a frame
// in a context whose extension string can be read decides for good.
TEST_F(WglTest, UnreadableExtensionsDecideNothingUntilAContextListsThem) {
    AnswerStrings("4.5.0 Core Profile", nullptr);
    const AnsweredPlugin plugin(tests::VariantWithSteps(4).path);
    ASSERT_TRUE(plugin.Ready());
    const Frame frame(tests::RecordFor(picture, Texture(picture)));

    for (int frameNumber = 1; frameNumber <= 2; ++frameNumber) {
        EXPECT_EQ(FrameAfterUnitOne(plugin, frame), ffgl::kSuccess);
        EXPECT_EQ(driver.activated, kNoCall) << "frame " << frameNumber;
    }
    EXPECT_EQ(driver.asked, kAskedNothing);

    AnswerStrings("4.5.0 Compatibility Profile", kExtensions);
    EXPECT_EQ(FrameAfterUnitOne(plugin, frame), ffgl::kSuccess);
    EXPECT_EQ(driver.activated, kUnitZero);
    EXPECT_EQ(driver.asked, kAskedForIt);

    AnswerStrings("1.2", kExtensions);
    EXPECT_EQ(FrameAfterUnitOne(plugin, frame), ffgl::kSuccess);
    EXPECT_EQ(driver.activated, kUnitZero) << "decided: an older context is not asked again";
    EXPECT_EQ(driver.asked, kAskedForIt);
}

// What a host does when it unloads a plug-in and loads it again: the
// decision of the first load is gone with it.
TEST_F(WglTest, ReloadedLibraryDecidesAgain) {
    const Frame frame(tests::RecordFor(picture, Texture(picture)));
    AnswerStrings("1.2", kExtensions);
    {
        const AnsweredPlugin first(tests::VariantWithSteps(4).path);
        ASSERT_TRUE(first.Ready());
        EXPECT_EQ(FrameAfterUnitOne(first, frame), ffgl::kSuccess);
        EXPECT_EQ(driver.activated, kNoCall);
    }
    AnswerStrings("4.5", kExtensions);
    const AnsweredPlugin second(tests::VariantWithSteps(4).path);
    ASSERT_TRUE(second.Ready());
    EXPECT_EQ(FrameAfterUnitOne(second, frame), ffgl::kSuccess);
    EXPECT_EQ(driver.activated, kUnitZero);
    EXPECT_EQ(driver.asked, kAskedForIt);
}

// The OpenGL the machine gives, unanswered: from 1.3 a host that left unit
// 1 active finds unit 0 active after each frame; before 1.3 the DLL never
// asks for glActiveTexture, and a host of such a context draws from unit 0.
// Either way the picture arrives pixel for pixel, with nothing bound and
// GL_TEXTURE_2D off after the frame.
class GlContextAtHand : public WglTest, public ::testing::WithParamInterface<tests::Variant> {};

TEST_P(GlContextAtHand, TakesThePathOfItsVersion) {
    const int version = tests::ContextVersion();
    std::printf(
        "OpenGL seen: %s (%s), drawn into %s\n", tests::ContextString(GL_VERSION),
        tests::ContextString(GL_RENDERER),
        context->HasFramebufferObject() ? "a framebuffer object" : "the window's back buffer");
    const AnsweredPlugin plugin(GetParam().path);
    ASSERT_TRUE(plugin.Ready());
    const Frame frame(tests::RecordFor(picture, Texture(picture)));
    const bool selectsUnitZero = version >= 13;

    for (int frameNumber = 1; frameNumber <= 2; ++frameNumber) {
        ClearTo(0.0f, 0.0f, 1.0f);
        const std::uint32_t answer =
            selectsUnitZero ? FrameAfterUnitOne(plugin, frame) : plugin.Frame(frame.record);
        EXPECT_EQ(answer, ffgl::kSuccess) << "frame " << frameNumber;
        EXPECT_TRUE(tests::SamePixels(picture.expected, context->ReadPixels(), kWidth))
            << "frame " << frameNumber;
        EXPECT_EQ(driver.activated, selectsUnitZero ? kUnitZero : kNoCall)
            << "frame " << frameNumber;
        if (driver.contextsActiveTexture != nullptr) {
            EXPECT_EQ(ActiveUnit(), 0) << "frame " << frameNumber;
        }
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0) << "frame " << frameNumber;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "frame " << frameNumber;
    }
    EXPECT_EQ(driver.asked, selectsUnitZero ? kAskedForIt : kAskedNothing);
}

INSTANTIATE_TEST_SUITE_P(Variants, GlContextAtHand, ::testing::ValuesIn(tests::AllVariants()),
                         tests::VariantName());

}  // namespace
