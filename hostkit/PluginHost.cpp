/*
 * Gives a host typed access to one plug-in library's plugMain. Load opens the file through
 * Library.h, and Adopt keeps it only when it exports plugMain. Every query then goes through Call,
 * which passes a function code, a 64-bit input word and an instance pointer, and decodes the
 * answer as a number, float bits or an address. A PluginInstance holds a reference to its
 * PluginLibrary and calls through it, including from its destructor, so the library must outlive
 * every instance made from it.
 */
#include "PluginHost.h"

#include <cstring>

#include "Library.h"

namespace hostkit {

std::unique_ptr<PluginLibrary> PluginLibrary::Adopt(void* handle, const std::string& path,
                                                    std::string* error) {
    // A null handle means OpenLibrary already failed and wrote `error`, so this passes the failure
    // on unchanged.
    if (handle == nullptr) return nullptr;
    const PlugMainFunction plugMain = FindPlugMain(handle);
    if (plugMain == nullptr) {
        if (error != nullptr) *error = path + ": no plugMain: not a FreeFrame GL plug-in";
        // Closing here keeps a library without plugMain from staying loaded.
        CloseLibrary(handle);
        return nullptr;
    }
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(handle, plugMain, path));
}

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& path, std::string* error) {
    return Adopt(OpenLibrary(path, error), path, error);
}

// Any PluginInstance must be gone before this, because its Release calls through entryPoint.
PluginLibrary::~PluginLibrary() { CloseLibrary(libraryHandle); }

ffgl::HostWord PluginLibrary::Call(std::uint32_t code, ffgl::HostWord input, void* instance) const {
    return entryPoint(code, input, instance);
}

const ffgl::PluginInfoRecord* PluginLibrary::Info() const {
    return ffgl::AddressOf<const ffgl::PluginInfoRecord>(Call(ffgl::kGetInfo));
}

const ffgl::PluginExtendedInfoRecord* PluginLibrary::ExtendedInfo() const {
    return ffgl::AddressOf<const ffgl::PluginExtendedInfoRecord>(Call(ffgl::kGetExtendedInfo));
}

std::string PluginLibrary::Name() const {
    const auto* info = Info();
    if (info == nullptr) return {};
    const char* name = reinterpret_cast<const char*>(info->name);
    // strnlen stops at the field's size, because a name filling all 16 bytes has no terminating
    // zero.
    return std::string(name, strnlen(name, sizeof info->name));
}

std::string PluginLibrary::UniqueId() const {
    const auto* info = Info();
    if (info == nullptr) return {};
    const char* id = reinterpret_cast<const char*>(info->uniqueId);
    return std::string(id, strnlen(id, sizeof info->uniqueId));
}

std::uint32_t PluginLibrary::ParameterCount() const { return Call32(ffgl::kGetNumParameters); }

std::string PluginLibrary::ParameterName(std::uint32_t index) const {
    const char* name = ffgl::AddressOf<const char>(Call(ffgl::kGetParameterName, index));
    // Like Name, this caps the read at 16 bytes in case no terminating zero comes sooner.
    return name != nullptr ? std::string(name, strnlen(name, 16)) : std::string();
}

std::int32_t PluginLibrary::ParameterType(std::uint32_t index) const {
    const std::uint32_t type = Call32(ffgl::kGetParameterType, index);
    return type == ffgl::kFailure ? -1 : static_cast<std::int32_t>(type);
}

std::uint32_t PluginLibrary::Capability(std::uint32_t capability) const {
    return Call32(ffgl::kGetPluginCaps, capability);
}

std::vector<ParameterInfo> PluginLibrary::Parameters() const {
    std::vector<ParameterInfo> parameters;
    const std::uint32_t count = ParameterCount();
    // When the count query fails, the answer is an empty list rather than kFailure entries.
    if (count == ffgl::kFailure) return parameters;
    for (std::uint32_t index = 0; index < count; ++index) {
        ParameterInfo parameter{index, ParameterName(index), ParameterType(index), 0.0f, {}};
        const ffgl::HostWord value = Call(ffgl::kGetParameterDefault, index);
        // The default word is read as a text address only for text parameters. Every other type,
        // including -1 after a failed type query, is read as float bits.
        if (parameter.type == ffgl::kTypeText) {
            const char* text = ffgl::AddressOf<const char>(value);
            if (text != nullptr) parameter.defaultText = text;
        } else {
            parameter.defaultValue = ffgl::FloatOf(value);
        }
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

std::int64_t PluginLibrary::FindParameter(const std::string& name) const {
    const std::uint32_t count = ParameterCount();
    if (count == ffgl::kFailure) return -1;
    for (std::uint32_t index = 0; index < count; ++index) {
        // Each index costs one plugMain call, and the first matching name wins.
        if (ParameterName(index) == name) return index;
    }
    return -1;
}

PluginInstance::PluginInstance(const PluginLibrary& library, ffgl::ViewportRecord viewport)
    : owner(library), viewportRecord(viewport) {
    // The address passed is of the member copy, which lives as long as this instance. An all-ones
    // answer means instantiation failed, which leaves Valid false.
    const ffgl::HostWord handle = owner.Call(ffgl::kInstantiate, ffgl::WordFromAddress(&viewportRecord));
    instanceHandle = handle == ffgl::kAllOnes ? nullptr : ffgl::AddressOf<void>(handle);
}

PluginInstance::~PluginInstance() { Release(); }

std::uint32_t PluginInstance::Release() {
    if (instanceHandle == nullptr) return ffgl::kFailure;
    const std::uint32_t status = owner.Call32(ffgl::kDeinstantiate, 0, instanceHandle);
    // The handle is cleared, so the destructor's call returns kFailure without asking for code 19
    // again.
    instanceHandle = nullptr;
    return status;
}

std::uint32_t PluginInstance::SetWord(std::uint32_t index, ffgl::HostWord value) const {
    // The record lives on the stack, so its address is valid only during this call.
    ffgl::SetParameterRecord record{index, 0, value};
    return owner.Call32(ffgl::kSetParameter, ffgl::WordFromAddress(&record), instanceHandle);
}

std::uint32_t PluginInstance::Set(std::uint32_t index, float value) const {
    return SetWord(index, ffgl::WordFromFloat(value));
}

std::uint32_t PluginInstance::Set(std::uint32_t index, bool value) const {
    return SetWord(index, value ? 1u : 0u);
}

std::uint32_t PluginInstance::Set(std::uint32_t index, const char* text) const {
    return SetWord(index, ffgl::WordFromAddress(text));
}

ffgl::HostWord PluginInstance::Get(std::uint32_t index) const {
    return owner.Call(ffgl::kGetParameter, index, instanceHandle);
}

std::string PluginInstance::Display(std::uint32_t index) const {
    const ffgl::HostWord word = owner.Call(ffgl::kGetParameterDisplay, index, instanceHandle);
    // Both an all-ones answer and 0 yield an empty string; any other answer is copied up to its
    // terminating zero.
    if (word == ffgl::kAllOnes || word == 0) return {};
    return ffgl::AddressOf<const char>(word);
}

std::uint32_t PluginInstance::ProcessFrame(const ffgl::ProcessOpenGLRecord& frame) const {
    // The frame record's address is passed, so the caller must keep the record alive through the
    // call.
    return owner.Call32(ffgl::kProcessOpenGL, ffgl::WordFromAddress(&frame), instanceHandle);
}

}  // namespace hostkit
