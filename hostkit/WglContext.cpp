// GlContext on Windows: a hidden window of the context's size with an RGBA
// pixel format, and WGL's rendering context on its device context. It
// draws into a framebuffer object where the context has one, else into the
// window's back buffer (Windows' own OpenGL 1.1 renderer has no framebuffer
// objects).
#include <windows.h>

#include <GL/gl.h>
#include <GL/wglext.h>

#include <cstdint>

#include "GlContext.h"

namespace hostkit {

// Each handle null until made; whatever was made is released, in reverse
// order, when the context goes.
struct GlContext::Native {
    Native() = default;
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    ~Native() {
        if (renderingContext != nullptr) wglDeleteContext(renderingContext);
        if (deviceContext != nullptr) ReleaseDC(window, deviceContext);
        if (window != nullptr) DestroyWindow(window);
    }

    HWND window = nullptr;
    HDC deviceContext = nullptr;
    HGLRC renderingContext = nullptr;
};

namespace {

constexpr const wchar_t* kWindowClass = L"VarneloGlContext";

// The window class, registered at the process's first context. CS_OWNDC:
// the window keeps one device context, and with it the pixel format, for
// its whole life.
bool RegisterWindowClass() {
    static const ATOM registered = [] {
        WNDCLASSW windowClass{};
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassW(&windowClass);
    }();
    return registered != 0;
}

// A borderless window whose client area is width x height; never shown.
HWND MakeHiddenWindow(int width, int height) {
    if (!RegisterWindowClass()) return nullptr;
    return CreateWindowExW(0, kWindowClass, L"Varnelo OpenGL context", WS_POPUP, 0, 0, width,
                           height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Double-buffered RGBA with 8 bits a channel, drawn by OpenGL into a window.
bool SetRgbaPixelFormat(HDC deviceContext) {
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 24;
    wanted.cAlphaBits = 8;
    wanted.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(deviceContext, &wanted);
    return format != 0 && SetPixelFormat(deviceContext, format, &wanted) == TRUE;
}

// Some drivers answer 1, 2, 3 or -1 instead of null for a name they lack.
void* EntryPointOrNull(PROC entry) {
    const auto value = reinterpret_cast<std::intptr_t>(entry);
    if (value >= -1 && value <= 3) return nullptr;
    return reinterpret_cast<void*>(entry);
}

// An OpenGL 3.2 core profile context through WGL_ARB_create_context_profile,
// whose entry point only a current context answers: a compatibility
// context is made current for the asking and deleted again.
HGLRC MakeCoreContext(HDC deviceContext) {
    const HGLRC asking = wglCreateContext(deviceContext);
    if (asking == nullptr || wglMakeCurrent(deviceContext, asking) == FALSE) {
        if (asking != nullptr) wglDeleteContext(asking);
        return nullptr;
    }
    const auto createContextAttribs = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
        GlContext::ProcAddress("wglCreateContextAttribsARB"));
    const int attributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB,
                              3,
                              WGL_CONTEXT_MINOR_VERSION_ARB,
                              2,
                              WGL_CONTEXT_PROFILE_MASK_ARB,
                              WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
                              0};
    const HGLRC core = createContextAttribs != nullptr
                           ? createContextAttribs(deviceContext, nullptr, attributes)
                           : nullptr;
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(asking);
    return core;
}

// The window's back buffer as the colour buffer, for a context without
// framebuffer objects.
bool UseBackBuffer(int width, int height, std::string* reason) {
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glViewport(0, 0, width, height);
    if (glGetError() != GL_NO_ERROR) {
        *reason = "OpenGL reported an error while selecting the window's back buffer";
        return false;
    }
    return true;
}

}  // namespace

GlContext::GlContext(std::unique_ptr<Native> handles, int width, int height)
    : native(std::move(handles)), pixelWidth(width), pixelHeight(height) {}

GlContext::Made GlContext::Create(int width, int height, Profile profile) {
    Made made;
    if (width <= 0 || height <= 0) {
        made.reason = "a framebuffer needs a positive width and height";
        return made;
    }
    auto handles = std::make_unique<Native>();
    handles->window = MakeHiddenWindow(width, height);
    if (handles->window == nullptr) {
        made.noDisplay = true;
        made.reason = "no window can be made (no display?)";
        return made;
    }
    handles->deviceContext = GetDC(handles->window);
    if (handles->deviceContext == nullptr || !SetRgbaPixelFormat(handles->deviceContext)) {
        made.reason = "the window takes no RGBA pixel format drawn by OpenGL";
        return made;
    }
    const bool isCore = profile == Profile::kCore;
    handles->renderingContext =
        isCore ? MakeCoreContext(handles->deviceContext) : wglCreateContext(handles->deviceContext);
    if (handles->renderingContext == nullptr) {
        made.reason = isCore ? "WGL makes no OpenGL 3.2 core profile context"
                             : "WGL makes no OpenGL context for the window";
        return made;
    }
    std::unique_ptr<GlContext> newContext(new GlContext(std::move(handles), width, height));
    if (!newContext->MakeCurrent()) {
        made.reason = "the OpenGL context cannot be made current";
        return made;
    }
    const bool drawn = ProcAddress("glGenFramebuffers") != nullptr
                           ? newContext->MakeFramebuffer(&made.reason)
                           : UseBackBuffer(width, height, &made.reason);
    if (!drawn) return made;
    made.context = std::move(newContext);
    return made;
}

GlContext::~GlContext() {
    if (MakeCurrent()) DeleteFramebuffer();
    ReleaseCurrent();
}

bool GlContext::MakeCurrent() {
    return wglMakeCurrent(native->deviceContext, native->renderingContext) == TRUE;
}

void GlContext::ReleaseCurrent() { wglMakeCurrent(nullptr, nullptr); }

void* GlContext::ProcAddress(const char* name) { return EntryPointOrNull(wglGetProcAddress(name)); }

}  // namespace hostkit
