// What both platforms' contexts share once one is current: the framebuffer
// object, reading pixels back, and textures. The platform files
// (EglContext.cpp, WglContext.cpp) make, switch and destroy contexts and
// answer ProcAddress.
#include "GlContext.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

namespace hostkit {

namespace {

// Entry points are looked up each time through the platform's ProcAddress, so a context must be
// current when this is called.
template <typename Function>
Function Entry(const char* name) {
    return reinterpret_cast<Function>(GlContext::ProcAddress(name));
}

// Clamping to the edge texels: GL_CLAMP_TO_EDGE from OpenGL 1.2 on, GL_CLAMP
// before. Every texel the tests sample is hit at its centre, where the two
// give the same colour.
GLint EdgeClamping() {
    const char* const version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    // For a version string of "1.1.0", sscanf reads 1 and 1, giving GL_CLAMP. A string starting
    // "4.5" gives GL_CLAMP_TO_EDGE, as does a null or unparsable string.
    if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 && major == 1 &&
        minor < 2)
        return GL_CLAMP;
    return GL_CLAMP_TO_EDGE;
}

}  // namespace

bool GlContext::MakeFramebuffer(std::string* reason) {
    const auto genFramebuffers = Entry<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    const auto bindFramebuffer = Entry<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    const auto genRenderbuffers = Entry<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
    const auto bindRenderbuffer = Entry<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
    const auto renderbufferStorage = Entry<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
    const auto attachRenderbuffer =
        Entry<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
    const auto checkStatus = Entry<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
    // All seven entry points are checked before anything is made, so a context lacking any of them
    // creates no objects.
    if (genFramebuffers == nullptr || bindFramebuffer == nullptr || genRenderbuffers == nullptr ||
        bindRenderbuffer == nullptr || renderbufferStorage == nullptr ||
        attachRenderbuffer == nullptr || checkStatus == nullptr) {
        *reason = "the OpenGL context has no framebuffer objects";
        return false;
    }
    genRenderbuffers(1, &colourBuffer);
    bindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
    renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, pixelWidth, pixelHeight);
    bindRenderbuffer(GL_RENDERBUFFER, 0);
    // The names are stored in members before the status check, so an incomplete framebuffer is
    // still deleted later by DeleteFramebuffer.
    genFramebuffers(1, &framebuffer);
    // The framebuffer is left bound on return; this binding is what directs both drawing and
    // ReadPixels into it.
    bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    attachRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
    if (checkStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        *reason = "the framebuffer object is incomplete";
        return false;
    }
    glViewport(0, 0, pixelWidth, pixelHeight);
    // An error flag left by any call above fails the whole setup.
    if (glGetError() != GL_NO_ERROR) {
        *reason = "OpenGL reported an error while making the framebuffer";
        return false;
    }
    return true;
}

void GlContext::DeleteFramebuffer() {
    const auto deleteFramebuffers = Entry<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    const auto deleteRenderbuffers = Entry<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
    if (framebuffer != 0 && deleteFramebuffers != nullptr) deleteFramebuffers(1, &framebuffer);
    if (colourBuffer != 0 && deleteRenderbuffers != nullptr) deleteRenderbuffers(1, &colourBuffer);
    // Zeroing the names makes HasFramebufferObject false and a second call do nothing.
    framebuffer = 0;
    colourBuffer = 0;
}

std::vector<std::uint32_t> GlContext::ReadPixels() const {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pixelWidth) *
                                      static_cast<std::size_t>(pixelHeight));
    // glFinish makes sure all drawing has landed before the read. An RGBA8 row is 4 * width bytes,
    // so an alignment of 4 adds no padding; for 640 x 360 that is 230400 words.
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, pixelWidth, pixelHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

unsigned MakeTexture(int hardwareWidth, int hardwareHeight,
                     const std::vector<std::uint32_t>& texels) {
    // The texels must fill the texture exactly: 1024 x 512 needs 524288 words, and any other count
    // answers 0 before any GL call is made.
    if (hardwareWidth <= 0 || hardwareHeight <= 0 ||
        texels.size() !=
            static_cast<std::size_t>(hardwareWidth) * static_cast<std::size_t>(hardwareHeight))
        return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint clamping = EdgeClamping();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clamping);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clamping);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, hardwareWidth, hardwareHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texels.data());
    // Texture 0 is bound before the error check, so the unbinding happens on failure too.
    glBindTexture(GL_TEXTURE_2D, 0);
    // A failed upload, such as sides that are not powers of two under OpenGL 1.1, deletes the
    // name, so no texture is left behind.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

void DeleteTexture(unsigned name) {
    // glDeleteTextures needs the address of a GLuint.
    const GLuint texture = name;
    glDeleteTextures(1, &texture);
}

}  // namespace hostkit
