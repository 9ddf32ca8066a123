// UdpPort's socket calls on Windows: Winsock 2.2, started at the first
// socket, once per process, and left running until the process ends.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "UdpSocket.h"
#include "WindowsText.h"

namespace hostkit {

namespace {

SOCKET Native(SocketHandle socket) { return static_cast<SOCKET>(socket); }

INIT_ONCE winsockOnce = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK StartWinsock(PINIT_ONCE, PVOID, PVOID*) {
    WSADATA data;
    // On failure every socket call then fails with WSANOTINITIALISED.
    WSAStartup(MAKEWORD(2, 2), &data);
    return TRUE;
}

}  // namespace

SocketError LastSocketError() {
    const int code = WSAGetLastError();
    return {code == WSAEADDRINUSE, SystemMessage(static_cast<unsigned long>(code))};
}

SocketHandle OpenUdpSocket() {
    InitOnceExecuteOnce(&winsockOnce, StartWinsock, nullptr, nullptr);
    const SOCKET socket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (socket == INVALID_SOCKET) return kNoSocket;
    u_long nonBlocking = 1;
    if (ioctlsocket(socket, FIONBIO, &nonBlocking) != 0 ||
        !SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0)) {
        const int code = WSAGetLastError();
        closesocket(socket);
        WSASetLastError(code);
        return kNoSocket;
    }
    return static_cast<SocketHandle>(socket);
}

void CloseSocket(SocketHandle socket) { closesocket(Native(socket)); }

void SetReceiveBuffer(SocketHandle socket, int bytes) {
    setsockopt(Native(socket), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes),
               sizeof bytes);
}

std::uint16_t BindLoopback(SocketHandle socket, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(Native(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return 0;
    }
    int length = sizeof address;
    if (::getsockname(Native(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

bool WaitReadable(SocketHandle socket, int timeoutMs) {
    WSAPOLLFD waiting{Native(socket), POLLRDNORM, 0};
    return WSAPoll(&waiting, 1, timeoutMs) == 1;
}

std::ptrdiff_t ReceiveWaiting(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity) {
    const int size =
        ::recv(Native(socket), reinterpret_cast<char*>(buffer), static_cast<int>(capacity), 0);
    if (size >= 0) return size;
    // A datagram longer than the buffer: Windows fills the buffer, drops
    // the rest and calls it an error.
    return WSAGetLastError() == WSAEMSGSIZE ? static_cast<std::ptrdiff_t>(capacity) : -1;
}

}  // namespace hostkit
