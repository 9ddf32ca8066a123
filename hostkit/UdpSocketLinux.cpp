// UdpPort's socket calls on Linux.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "UdpSocket.h"

namespace hostkit {

namespace {

// SocketHandle carries the int descriptor widened; this narrows it back for the system calls.
int Descriptor(SocketHandle socket) { return static_cast<int>(socket); }

}  // namespace

// Both fields come from errno, so it must run before any other call can change errno.
SocketError LastSocketError() { return {errno == EADDRINUSE, std::strerror(errno)}; }

SocketHandle OpenUdpSocket() {
    // Setting nonblocking and close-on-exec in the socket call itself leaves no moment without
    // them; recv then answers -1 instead of waiting.
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    return socket < 0 ? kNoSocket : static_cast<SocketHandle>(socket);
}

void CloseSocket(SocketHandle socket) { ::close(Descriptor(socket)); }

void SetReceiveBuffer(SocketHandle socket, int bytes) {
    // SO_RCVBUFFORCE passes the system's cap when running as root.
    if (setsockopt(Descriptor(socket), SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0) {
        setsockopt(Descriptor(socket), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
}

std::uint16_t BindLoopback(SocketHandle socket, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(Descriptor(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
        0) {
        return 0;
    }
    // Reads back the bound address, which holds the port the system chose when 0 was asked for.
    socklen_t length = sizeof address;
    if (::getsockname(Descriptor(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

bool WaitReadable(SocketHandle socket, int timeoutMs) {
    pollfd waiting{Descriptor(socket), POLLIN, 0};
    // poll answers how many descriptors are ready: 0 on timeout and -1 on error both give false,
    // and a negative timeout waits without limit.
    return ::poll(&waiting, 1, timeoutMs) == 1;
}

std::ptrdiff_t ReceiveWaiting(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity) {
    // A datagram longer than capacity is cut and the rest discarded; with none waiting, recv
    // returns -1 at once.
    const ssize_t size = ::recv(Descriptor(socket), buffer, capacity, 0);
    return size < 0 ? -1 : static_cast<std::ptrdiff_t>(size);
}

}  // namespace hostkit
