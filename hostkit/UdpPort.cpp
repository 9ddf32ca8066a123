/*
 * Turns the socket functions of UdpSocket.h into a port object that owns one socket. Bind opens
 * it, sizes its receive buffer, binds it to loopback and hands it to a UdpPort, whose destructor
 * closes it. If any step fails, the socket is closed and the kind and reason are reported. Reading
 * is split into Wait and TakeInto: Receive chains them with a full-size buffer, and Drain repeats
 * TakeInto until nothing is waiting.
 */
#include "UdpPort.h"

#include "UdpSocket.h"

namespace hostkit {

std::unique_ptr<UdpPort> UdpPort::Bind(std::uint16_t port, int receiveBufferBytes,
                                       Failure* failure, std::string* error) {
    // Reads why the last call failed, closes the socket, and says so.
    const auto fail = [&](SocketHandle socket, const std::string& what) -> std::unique_ptr<UdpPort> {
        // The reason is read before CloseSocket, because the close could overwrite the thread's
        // last error.
        const SocketError reason = LastSocketError();
        if (socket != kNoSocket) CloseSocket(socket);
        if (failure != nullptr) *failure = reason.addressInUse ? Failure::kInUse : Failure::kOther;
        if (error != nullptr) *error = what + ": " + reason.words;
        return nullptr;
    };
    const SocketHandle socket = OpenUdpSocket();
    // With kNoSocket, fail skips the close and only reports.
    if (socket == kNoSocket) return fail(socket, "cannot open a UDP socket");
    // The result is not checked: a refused size leaves the system's buffer, and Bind still goes
    // on.
    if (receiveBufferBytes > 0) SetReceiveBuffer(socket, receiveBufferBytes);
    // For port 0 this returns the port the system picked, and that is what Port() later answers.
    const std::uint16_t bound = BindLoopback(socket, port);
    if (bound == 0) return fail(socket, "cannot listen on UDP 127.0.0.1:" + std::to_string(port));
    return std::unique_ptr<UdpPort>(new UdpPort(socket, bound));
}

UdpPort::~UdpPort() { CloseSocket(socketHandle); }

bool UdpPort::Wait(int timeoutMs) { return WaitReadable(socketHandle, timeoutMs); }

std::optional<std::size_t> UdpPort::TakeInto(std::uint8_t* buffer, std::size_t capacity) {
    // A negative size means nothing was waiting or the read failed; both give nullopt.
    const std::ptrdiff_t size = ReceiveWaiting(socketHandle, buffer, capacity);
    if (size < 0) return std::nullopt;
    return static_cast<std::size_t>(size);
}

std::optional<Bytes> UdpPort::Receive(int timeoutMs) {
    // TakeInto below can still fail after Wait reported readable, so both are checked.
    if (!Wait(timeoutMs)) return std::nullopt;
    // Allocates the full size and shrinks afterwards: a 12-byte datagram takes 65536 bytes, then
    // is resized to 12.
    Bytes datagram(kMaxDatagram);
    const std::optional<std::size_t> size = TakeInto(datagram.data(), datagram.size());
    if (!size) return std::nullopt;
    datagram.resize(*size);
    return datagram;
}

std::size_t UdpPort::Drain() {
    std::size_t count = 0;
    // The 4096-byte buffer cuts longer datagrams, which costs nothing since they are dropped
    // anyway. An empty datagram gives 0, which the optional still holds, so it is counted. The
    // loop ends at the first nullopt because the socket never blocks.
    std::uint8_t buffer[4096];
    while (TakeInto(buffer, sizeof buffer)) ++count;
    return count;
}

}  // namespace hostkit
