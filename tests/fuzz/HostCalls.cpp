/*
 * Plays a fuzz input as a sequence of host calls into one plug-in's plugMain and aborts at the
 * first answer the plug-in must never give. Play wraps the bytes in a Reader and drives a Session
 * one Step at a time until the bytes run out. Each step takes one byte to choose an operation,
 * then further bytes for its slot, parameter index, value or text. The Session keeps up to four
 * instance handles, made and released only through its slots; on destruction it releases each one
 * left and calls Deinitialise. Texts go on the heap, at null, on an unreadable page or against its
 * edge, so reads past a text's end fault.
 */
#include "HostCalls.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Process.h"

namespace tests {

namespace {

constexpr std::size_t kSlots = 4;
// Text lengths drawn by SetTextOn fall in 0..4096.
constexpr std::size_t kLongestText = 4096;  // characters, before the terminator
// Placement 3 fills exactly this many bytes before the unreadable page, and CheckCommand bounds
// its search by it.
constexpr std::size_t kCommandBytes = 2048;  // what the plug-in may read of a text

// A fault the plug-in must never show; stops the run where it happened.
void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "host call check failed: %s\n", what);
    // Aborting rather than returning makes the fuzzer report the run as a crash, with the failing
    // message on stderr.
    std::abort();
}

// Reads the string front to back; past its end every read is zero.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : bytes(data), byteCount(size) {}
    bool AtEnd() const { return offset >= byteCount; }
    std::uint8_t Byte() { return offset < byteCount ? bytes[offset++] : 0; }
    std::uint16_t Word16() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
    // The first Word16 becomes the low 16 bits: it is read in its own statement, so its bytes come
    // first.
    std::uint32_t Word32() {
        const std::uint32_t low = Word16();
        return low | std::uint32_t{Word16()} << 16;
    }
    // Up to `count` bytes, fewer when the string ends.
    std::size_t Take(char* out, std::size_t count) {
        // The inner min keeps the subtraction from wrapping; with byteCount 10, offset 7 and count
        // 5, three bytes are copied and offset reaches 10.
        const std::size_t taken = std::min(count, byteCount - std::min(byteCount, offset));
        if (taken > 0) std::memcpy(out, bytes + offset, taken);
        offset += taken;
        return taken;
    }

private:
    const std::uint8_t* bytes;
    std::size_t byteCount;
    std::size_t offset = 0;
};

// Two readable pages followed by one that cannot be read, made once.
const hostkit::GuardedPages& Pages() {
    // A function-local static, so the mapping is made on first use and shared by every session in
    // the process.
    static const hostkit::GuardedPages pages(2);
    Check(pages.Mapped(), "the guarded pages");
    return pages;
}

class Session {
public:
    Session(PlugMainFunction plugMain, Reader& reader) : entryPoint(plugMain), in(reader) {
        const std::uint32_t count = Call32(ffgl::kGetNumParameters, 0, nullptr);
        // A failed count leaves parameterCount 0, which still gives Index a range of 0..3.
        parameterCount = count == ffgl::kFailure ? 0 : count;
    }
    // Each released slot is nulled by Release, so no handle is deinstantiated twice; Deinitialise
    // follows only after the instances are gone.
    ~Session() {
        for (void*& handle : slots) Release(handle);
        Call(ffgl::kDeinitialise, 0, nullptr);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Step() {
        switch (in.Byte() % kOperationCount) {
        case kInstantiate: Instantiate(); break;
        case kDeinstantiate: Release(Slot()); break;
        case kSetWord: SetWord(); break;
        case kSetText: SetText(); break;
        case kSetRun: SetRun(); break;
        case kSetSwitch: SetSwitch(); break;
        case kGet: Get(); break;
        case kDisplay: Display(); break;
        case kInstanceCode: InstanceCode(); break;
        case kFrame: Frame(); break;
        case kCodeWithoutInstance: CodeWithoutInstance(); break;
        case kDeinitialise: Call(ffgl::kDeinitialise, 0, nullptr); break;
        default: break;
        }
    }

private:
    ffgl::HostWord Call(std::uint32_t code, ffgl::HostWord input, void* instance) {
        return entryPoint(code, input, instance);
    }
    std::uint32_t Call32(std::uint32_t code, ffgl::HostWord input, void* instance) {
        return ffgl::NumberOf(Call(code, input, instance));
    }

    // Four slots, chosen by the next byte modulo 4; a slot may be null, and operations on it then
    // play the no-instance case.
    void*& Slot() { return slots[in.Byte() % kSlots]; }

    // Mostly the registered indices and a few beyond; now and then any.
    std::uint32_t Index() {
        const std::uint8_t choice = in.Byte();
        // Bytes 0xF0..0xFF, 16 of 256, take a full 32-bit index; the rest give
        // 0..parameterCount+3, e.g. 0..8 for five parameters.
        if (choice >= 0xF0) return in.Word32();
        return choice % (parameterCount + 4);
    }

    void Instantiate() {
        void*& handle = Slot();
        // The old instance in the slot is released first, so a new one never overwrites a live
        // handle.
        Release(handle);
        const bool withViewport = (in.Byte() & 1) == 0;
        const ffgl::HostWord made =
            Call(ffgl::kInstantiate, withViewport ? ffgl::WordFromAddress(&viewportRecord) : 0, nullptr);
        // With a viewport either answer is accepted; an all-ones answer leaves the slot null.
        if (!withViewport) Check(made == ffgl::kAllOnes, "code 18 without a viewport fails");
        handle = made == ffgl::kAllOnes ? nullptr : ffgl::AddressOf<void>(made);
    }

    void Release(void*& handle) {
        if (handle == nullptr) return;
        Check(Call32(ffgl::kDeinstantiate, 0, handle) == ffgl::kSuccess, "code 19 succeeds");
        handle = nullptr;
    }

    void Set(void* handle, std::uint32_t index, ffgl::HostWord value) {
        const ffgl::SetParameterRecord record{index, 0, value};
        const std::uint32_t status = Call32(ffgl::kSetParameter, ffgl::WordFromAddress(&record), handle);
        // Sets with no instance may answer anything; with one, even an index beyond the registered
        // ones must succeed.
        if (handle != nullptr) Check(status == ffgl::kSuccess, "every set on an instance succeeds");
    }

    void SetWord() {
        void* const handle = Slot();
        const std::uint32_t index = Index();
        const std::uint32_t value = in.Word32();
        // The one text parameter takes an address: played by SetText.
        if (index == 0) return SetTextOn(handle, 0);
        Set(handle, index, value);
    }

    void SetText() {
        void* const handle = Slot();
        // Half the time, by the first Index's parity, the text goes to index 0; otherwise a second
        // Index is read and may itself be 0.
        SetTextOn(handle, Index() % 2 == 0 ? 0 : Index());
    }

    // Sends a text to `index`, placed as the next byte says.
    void SetTextOn(void* handle, std::uint32_t index) {
        const hostkit::GuardedPages& pages = Pages();
        const std::uint8_t placement = in.Byte() % 5;
        const std::size_t length = in.Word16() % (kLongestText + 1);
        switch (placement) {
        case 0: {  // a text on the heap, its terminator the buffer's last byte
            // The vector is zero-filled and one byte longer than the input copied into it, so the
            // text is always terminated, possibly early by a zero from the input.
            std::vector<char> text(length + 1, '\0');
            in.Take(text.data(), length);
            Set(handle, index, ffgl::WordFromAddress(text.data()));
            CheckCommand(handle);
            return;
        }
        case 1:  // null
            Set(handle, index, 0);
            return;
        case 2:  // an address that cannot be read
            // Points somewhere inside the unreadable page, so any read of it faults.
            Set(handle, index, ffgl::WordFromAddress(pages.Unreadable() + length % pages.PageSize()));
            return;
        case 3: {  // no terminator in the bytes the plug-in may read
            char* const text = pages.Unreadable() - kCommandBytes;
            std::memset(text, 'x', kCommandBytes);
            const std::size_t taken = in.Take(text, std::min(length, kCommandBytes));
            for (std::size_t i = 0; i < taken; ++i) {
                // Zeros from the input become spaces, so none of the 2048 bytes ends the text and
                // a read past them reaches the unreadable page.
                if (text[i] == '\0') text[i] = ' ';
            }
            Set(handle, index, ffgl::WordFromAddress(text));
            CheckCommand(handle);
            return;
        }
        default: {  // terminated on the last readable byte
            const std::size_t shown = std::min(length, 2 * pages.PageSize() - 1);
            // With 4096-byte pages and length 4096, shown is 4096 and the text starts 4097 bytes
            // before the unreadable page, its terminator on the last readable byte.
            char* const text = pages.Unreadable() - shown - 1;
            std::memset(text, 'y', shown);
            in.Take(text, shown);
            text[shown] = '\0';
            Set(handle, index, ffgl::WordFromAddress(text));
            CheckCommand(handle);
            return;
        }
        }
    }

    // The command a host reads back is always terminated within 2048 bytes.
    void CheckCommand(void* handle) {
        if (handle == nullptr) return;
        const auto* const text = ffgl::AddressOf<const char>(Call(ffgl::kGetParameter, 0, handle));
        Check(text != nullptr, "the command text has an address");
        // Parameter 0 is read back whatever index was set, and strnlen must stop before 2048, so
        // the text holds at most 2047 characters.
        Check(strnlen(text, kCommandBytes) < kCommandBytes, "the command text is terminated");
    }

    void SetRun() {
        void* const handle = Slot();
        // Any 32-bit word reaches index 1, including values that are not ordinary floats.
        Set(handle, 1, in.Word32());
    }

    void SetSwitch() {
        void* const handle = Slot();
        // With parameterCount 0 the last entry wraps to 0xFFFFFFFF, an index past any registered.
        const std::uint32_t which[] = {2, 3, parameterCount - 1};
        const std::uint32_t index = which[in.Byte() % 3];
        Set(handle, index, in.Byte() & 1);
    }

    void Get() {
        void* const handle = Slot();
        const std::uint32_t index = Index();
        const ffgl::HostWord value = Call(ffgl::kGetParameter, index, handle);
        // Without an instance the call must fail; with one, only index 0's answer is checked, as a
        // text.
        if (handle == nullptr) Check(ffgl::NumberOf(value) == ffgl::kFailure, "code 9 needs an instance");
        if (handle != nullptr && index == 0) CheckCommand(handle);
    }

    void Display() {
        void* const handle = Slot();
        const std::uint32_t index = Index();
        const ffgl::HostWord word = Call(ffgl::kGetParameterDisplay, index, handle);
        if (handle == nullptr) return Check(word == ffgl::kAllOnes, "code 7 needs an instance");
        // Zero and all-ones carry no text, so nothing is read.
        if (word == 0 || word == ffgl::kAllOnes) return;
        // Read the whole text, as a host shows it.
        const std::size_t shown = std::strlen(ffgl::AddressOf<const char>(word));
        // The display of index 1 must be at least six characters long.
        if (index == 1) Check(shown >= 6, "the run position shows its step");
    }

    void InstanceCode() {
        void* const handle = Slot();
        const std::uint8_t choice = in.Byte();
        const std::uint32_t index = Index();
        // The index is read whatever the choice, so each case consumes the same bytes.
        switch (choice % 10) {
        case 0: Call(ffgl::kGetInputStatus, index, handle); break;
        case 1: Call(ffgl::kConnect, 0, handle); break;
        case 2: Call(ffgl::kDisconnect, 0, handle); break;
        case 3: Call(ffgl::kResize, ffgl::WordFromAddress(&viewportRecord), handle); break;
        case 4: {
            // The time is derived from the index, e.g. index 14 gives 2.0, and passed by address.
            double time = static_cast<double>(index) / 7.0;
            Call(ffgl::kSetTime, ffgl::WordFromAddress(&time), handle);
            break;
        }
        case 5: Call(ffgl::kGetParameterExtraA, index, handle); break;
        case 6: Call(ffgl::kGetParameterExtraB, index, handle); break;
        case 7: Call(ffgl::kGetPrototypeValue, 0, handle); break;
        case 8: {
            const auto* const name = ffgl::AddressOf<const char>(Call(ffgl::kGetParameterName, index, handle));
            if (name != nullptr) (void)strnlen(name, 16);
            break;
        }
        default: {
            const ffgl::HostWord value = Call(ffgl::kGetParameterDefault, index, handle);
            if (index == 0) (void)std::strlen(ffgl::AddressOf<const char>(value));
            break;
        }
        }
    }

    // Frames with nothing to draw: they must answer without touching OpenGL,
    // so they can be played without a context.
    void Frame() {
        void* const handle = Slot();
        ffgl::TextureRecord texture{64, 64, 64, 64, 1};
        ffgl::TextureRecord* textures[1] = {&texture};
        ffgl::ProcessOpenGLRecord frame{0, 0, nullptr};
        // None of cases 0 to 3 lists a usable input texture; their answers are not checked here,
        // only that they return.
        switch (in.Byte() % 5) {
        case 0: break;  // no texture listed
        // Or-ing with 1 makes the count nonzero, so the null array would be reached.
        case 1: frame = {in.Word32() | 1, 0, nullptr}; break;  // a count, no array
        case 2: textures[0] = nullptr; frame = {1, 0, textures}; break;
        case 3: texture.hardwareWidth = 0; frame = {1, 0, textures}; break;
        default:
            // A zero input word stands for no record at all, which must fail with or without an
            // instance.
            Check(Call32(ffgl::kProcessOpenGL, 0, handle) == ffgl::kFailure, "code 17 needs a record");
            return;
        }
        Call(ffgl::kProcessOpenGL, ffgl::WordFromAddress(&frame), handle);
    }

    // Any code with no instance. Code 18 would make one: played as such.
    void CodeWithoutInstance() {
        const std::uint8_t choice = in.Byte();
        // Most choices give codes 0..39; bytes 0xF0 and up take any 32-bit code.
        const std::uint32_t code = choice >= 0xF0 ? in.Word32() : choice % 40u;
        const ffgl::HostWord input = in.Word32();
        // Skipped so that no instance is made outside a slot, where nothing would release it.
        if (code == ffgl::kInstantiate) return;
        const ffgl::HostWord result = Call(code, input, nullptr);
        if (code == ffgl::kGetParameterName && result != 0) {
            (void)strnlen(ffgl::AddressOf<const char>(result), 16);
        }
    }

    PlugMainFunction entryPoint;
    Reader& in;
    std::uint32_t parameterCount = 0;
    // Value-initialised, so every slot starts null.
    std::array<void*, kSlots> slots{};
    // Its address is handed to Instantiate and Resize, so it lives as long as the session.
    ffgl::ViewportRecord viewportRecord{0, 0, 640, 360};
};

}  // namespace

// An empty input still constructs and destroys a session: one parameter count query, then
// Deinitialise.
void Play(PlugMainFunction plugMain, const std::uint8_t* data, std::size_t size) {
    Reader reader(data, size);
    Session session(plugMain, reader);
    while (!reader.AtEnd()) session.Step();
}

}  // namespace tests
