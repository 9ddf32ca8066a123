// GlContext on Linux: Mesa's surfaceless EGL platform, drawing into a
// framebuffer object.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "GlContext.h"

namespace hostkit {

// The EGL handles of one context; the display is the process-wide one, which ~GlContext does not
// terminate.
struct GlContext::Native {
    EGLDisplay display;
    EGLContext context;
};

namespace {

// The display is shared by every context of the process and stays
// initialised until the process ends: Mesa loses a little memory at each
// eglTerminate (which leak checkers report), and a display costs nothing
// while no context uses it.
EGLDisplay sharedDisplay = EGL_NO_DISPLAY;

// Matches whole space-separated names only, so a longer name that merely starts with `name` is
// skipped. For example, looking for "EGL_KHR_a" in "EGL_KHR_ab EGL_KHR_a", the hit at 0 fails
// because 'b' follows it. The search resumes from found + 1 and hits at 11, which follows a space
// and ends at '\0', so the answer is true. A null list, which eglQueryString answers when it has
// no client extensions, yields false.
bool HasName(const char* list, const char* name) {
    if (list == nullptr) return false;
    const std::size_t length = std::strlen(name);
    for (const char* found = std::strstr(list, name); found != nullptr;
         found = std::strstr(found + 1, name)) {
        if ((found == list || found[-1] == ' ') && (found[length] == ' ' || found[length] == '\0'))
            return true;
    }
    return false;
}

EGLDisplay OpenSurfacelessDisplay(std::string* reason) {
    // The display is cached only after eglInitialize succeeds, so a failed attempt is tried again
    // in full on the next Create.
    if (sharedDisplay != EGL_NO_DISPLAY) return sharedDisplay;
    // Querying with EGL_NO_DISPLAY answers the client extensions, which are the ones that name
    // platforms.
    const char* const clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasName(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        *reason = "EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                               EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        *reason = "no surfaceless EGL display";
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        *reason = "the surfaceless EGL display does not initialise (no driver?)";
        return EGL_NO_DISPLAY;
    }
    sharedDisplay = display;
    return display;
}

EGLContext MakeContext(EGLDisplay display, GlContext::Profile profile, std::string* reason) {
    // The bound API is per-thread EGL state that eglCreateContext reads, so it must be set on this
    // thread before the context is made.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        *reason = "EGL cannot bind the desktop OpenGL API";
        return EGL_NO_CONTEXT;
    }
    // The surfaceless platform has no window configurations, the default asked for.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // Only the first matching configuration is asked for; a successful call can still report zero
    // matches.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
        *reason = "no EGL configuration renders desktop OpenGL";
        return EGL_NO_CONTEXT;
    }
    const EGLint compatibility[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    // 3.2 is the first version with profiles.
    const EGLint core[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 2,
                           EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                           EGL_NONE};
    // The core profile pins version 3.2, while the compatibility profile leaves the version to the
    // driver.
    const bool isCore = profile == GlContext::Profile::kCore;
    EGLContext context =
        eglCreateContext(display, config, EGL_NO_CONTEXT, isCore ? core : compatibility);
    if (context == EGL_NO_CONTEXT) {
        *reason = isCore ? "EGL makes no OpenGL 3.2 core profile context"
                         : "EGL makes no OpenGL compatibility context";
    }
    return context;
}

}  // namespace

GlContext::GlContext(std::unique_ptr<Native> handles, int width, int height)
    : native(std::move(handles)), pixelWidth(width), pixelHeight(height) {}

// Steps run in order, and each depends on the one before: size check, display, context, making it
// current, framebuffer. noDisplay is set only for the display step, so later failures count as
// real failures.
GlContext::Made GlContext::Create(int width, int height, Profile profile) {
    Made made;
    if (width <= 0 || height <= 0) {
        made.reason = "a framebuffer needs a positive width and height";
        return made;
    }
    const EGLDisplay display = OpenSurfacelessDisplay(&made.reason);
    if (display == EGL_NO_DISPLAY) {
        made.noDisplay = true;
        return made;
    }
    const EGLContext handle = MakeContext(display, profile, &made.reason);
    if (handle == EGL_NO_CONTEXT) return made;
    std::unique_ptr<GlContext> newContext(
        new GlContext(std::make_unique<Native>(Native{display, handle}), width, height));
    // On either early return below, newContext goes out of scope and its destructor deletes
    // whatever framebuffer objects exist and destroys the EGL context.
    if (!newContext->MakeCurrent()) {
        made.reason = "the OpenGL context cannot be made current without a surface";
        return made;
    }
    // MakeFramebuffer issues GL calls and looks up entry points, so the context has to be current
    // first.
    if (!newContext->MakeFramebuffer(&made.reason)) return made;
    made.context = std::move(newContext);
    return made;
}

GlContext::~GlContext() {
    // Framebuffer objects can only be deleted in their own context, so that step is skipped if it
    // cannot be made current. Releasing before eglDestroyContext keeps the destruction from being
    // deferred while the context is current.
    if (MakeCurrent()) DeleteFramebuffer();
    ReleaseCurrent();
    eglDestroyContext(native->display, native->context);
}

bool GlContext::MakeCurrent() {
    return eglMakeCurrent(native->display, EGL_NO_SURFACE, EGL_NO_SURFACE, native->context) ==
           EGL_TRUE;
}

void GlContext::ReleaseCurrent() {
    // This releases whatever context is current on this thread, which need not be this one; with
    // none current it does nothing.
    const EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void* GlContext::ProcAddress(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

}  // namespace hostkit
