// The socket calls of UdpPort, the one place where they differ by
// platform: BSD sockets on Linux (UdpSocketLinux.cpp), Winsock on Windows
// (UdpSocketWindows.cpp), which the first socket starts, once per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hostkit {

// The platform's socket: a descriptor on Linux, a SOCKET on Windows.
using SocketHandle = std::uintptr_t;
constexpr SocketHandle kNoSocket = ~SocketHandle{0};

// Why the last socket call on this thread failed.
struct SocketError {
    bool addressInUse;  // another socket holds the address
    std::string words;  // the system's, in UTF-8
};
SocketError LastSocketError();

// A UDP socket over IPv4 that reads without blocking and that no child
// process inherits; kNoSocket on failure.
SocketHandle OpenUdpSocket();
void CloseSocket(SocketHandle socket);

// Asks for a receive buffer of `bytes`, beyond the system's cap where the
// process may; a refusal leaves the buffer as it was.
void SetReceiveBuffer(SocketHandle socket, int bytes);

// Binds `socket` to 127.0.0.1:`port` (0: a free port the system picks).
// The port bound, or 0 on failure.
std::uint16_t BindLoopback(SocketHandle socket, std::uint16_t port);

// True once a datagram is waiting, after at most `timeoutMs` (0: does not
// wait).
bool WaitReadable(SocketHandle socket, int timeoutMs);

// The next waiting datagram into `buffer`, cut to `capacity` bytes, without
// waiting: its size (at most `capacity`), or -1 when none is waiting.
std::ptrdiff_t ReceiveWaiting(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity);

}  // namespace hostkit
