// An offscreen OpenGL context for tests and the command-line host: a
// desktop OpenGL context (compatibility, or a 3.2 core profile for tests of
// what a frame does there) drawing into a colour buffer of a given size,
// made the same way on both platforms as far as the caller sees:
// - Linux (EglContext.cpp): Mesa's surfaceless EGL platform (llvmpipe when
//   there is no GPU), a framebuffer object; no window system needed.
// - Windows (WglContext.cpp): a hidden window and its pixel format, WGL's
//   context; a framebuffer object where the context has one, else the
//   window's back buffer (OpenGL 1.1 as Windows' own renderer offers it).
// One thread: the context is current on the thread that made it until
// ReleaseCurrent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hostkit {

class GlContext {
public:
    struct Made {
        std::unique_ptr<GlContext> context;  // null on failure
        // True when the failure is that no display can be had at all (no
        // EGL surfaceless platform or driver; on Windows no window can be
        // made): callers skip rather than fail.
        bool noDisplay = false;
        std::string reason;  // one line, set on failure
    };

    enum class Profile {
        kCompatibility,  // immediate mode and all, as VJ hosts draw
        kCore,           // OpenGL 3.2 core: no immediate mode, no extension string
    };

    // Makes the context current with an RGBA8 colour buffer of width x
    // height pixels bound for drawing and reading, the viewport covering it
    // and everything else at OpenGL's defaults.
    static Made Create(int width, int height, Profile profile = Profile::kCompatibility);
    // Releases the context and its colour buffer, and leaves no context
    // current. On Linux the EGL display stays initialised until the process
    // ends, for the next context.
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    int Width() const { return pixelWidth; }
    int Height() const { return pixelHeight; }
    // True when it draws into a framebuffer object, false for a window's
    // back buffer.
    bool HasFramebufferObject() const { return framebuffer != 0; }

    // Makes this context current again (its colour buffer stays bound), or
    // leaves the thread with no context current at all.
    bool MakeCurrent();
    static void ReleaseCurrent();

    // glReadPixels of the whole colour buffer after glFinish: width x height
    // pixels as 0xAABBGGRR words (bytes R, G, B, A in memory), rows from the
    // bottom up as OpenGL numbers them.
    std::vector<std::uint32_t> ReadPixels() const;

    // An entry point of the current context beyond OpenGL 1.1, or null.
    static void* ProcAddress(const char* name);

private:
    // The platform's handles: EGL's display and context, or the window, its
    // device context and WGL's rendering context.
    struct Native;

    GlContext(std::unique_ptr<Native> handles, int width, int height);
    // A framebuffer object with an RGBA8 renderbuffer, bound; false with a
    // reason when the context has none or it is incomplete.
    bool MakeFramebuffer(std::string* reason);
    // Deletes the framebuffer object, in this context made current.
    void DeleteFramebuffer();

    std::unique_ptr<Native> native;
    int pixelWidth;
    int pixelHeight;
    unsigned framebuffer = 0;
    unsigned colourBuffer = 0;
};

// A GL_TEXTURE_2D of hardwareWidth x hardwareHeight RGBA8 texels made in
// the current context, filled from `texels` (hardwareWidth * hardwareHeight
// words as ReadPixels returns them, rows from the bottom up), with linear
// filtering and clamping to the edge texels (GL_CLAMP in an OpenGL 1.1
// context, which has no GL_CLAMP_TO_EDGE); texture 0 is bound on the active
// unit afterwards. Answers its name, 0 on failure (an OpenGL 1.1 context
// takes only sides that are powers of two).
unsigned MakeTexture(int hardwareWidth, int hardwareHeight,
                     const std::vector<std::uint32_t>& texels);
void DeleteTexture(unsigned name);

}  // namespace hostkit
