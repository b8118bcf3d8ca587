// The terminal's network port on Windows, over Winsock.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <map>
#include <memory>

#include "terminal/listen_line.h"
#include "terminal/socket_line_win32.h"

namespace {

constexpr int BACKLOG = 4;
// Above the runtime's descriptors, which stay below a few thousand.
constexpr int FIRST_SOCKET_LINE = 1 << 20;

struct SocketLine {
    SOCKET socket = INVALID_SOCKET;
    WSAEVENT event = WSA_INVALID_EVENT;  // signalled when bytes or the hang-up come
    bool hung_up = false;                // the PC hung up, maybe with bytes still to read
    bool closed = false;                 // it did, and they are read
};

std::map<int, std::unique_ptr<SocketLine>> socket_lines;
int next_socket_line = FIRST_SOCKET_LINE;

SocketLine* socket_line(int fd) {
    const auto found = socket_lines.find(fd);
    return found == socket_lines.end() ? nullptr : found->second.get();
}

std::string failure(const std::string& what) {
    return what + ": system error " + std::to_string(WSAGetLastError());
}

bool started() {
    static const bool ready = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ready;
}

}  // namespace

int add_socket_line(SOCKET socket) {
    auto line = std::make_unique<SocketLine>();
    line->socket = socket;
    line->event = WSACreateEvent();
    // Blocking otherwise: the event select makes the socket non-blocking.
    WSAEventSelect(socket, line->event, FD_READ | FD_CLOSE);
    const int fd = next_socket_line++;
    socket_lines[fd] = std::move(line);
    return fd;
}

bool is_socket_line(int fd) {
    return socket_line(fd) != nullptr;
}

void close_socket_line(int fd) {
    if (SocketLine* line = socket_line(fd)) {
        closesocket(line->socket);
        WSACloseEvent(line->event);
        socket_lines.erase(fd);
    }
}

long socket_waiting(int fd) {
    SocketLine* line = socket_line(fd);
    if (line == nullptr || line->closed) {
        return -1;
    }
    u_long waiting = 0;
    if (ioctlsocket(line->socket, FIONREAD, &waiting) != 0) {
        return -1;
    }
    if (waiting == 0) {
        // A hang-up shows as a read of nothing; the event tells whether one came. Asking resets
        // the event, and bytes that came since the count above signal it again only after a read:
        // count again, or a wait would sleep on bytes already here.
        WSANETWORKEVENTS events{};
        if (WSAEnumNetworkEvents(line->socket, line->event, &events) != 0 ||
            ioctlsocket(line->socket, FIONREAD, &waiting) != 0) {
            return -1;
        }
        line->hung_up = line->hung_up || (events.lNetworkEvents & FD_CLOSE) != 0;
        line->closed = line->hung_up && waiting == 0;
        return line->closed ? -1 : static_cast<long>(waiting);
    }
    return static_cast<long>(waiting);
}

HANDLE socket_wake(int fd) {
    SocketLine* line = socket_line(fd);
    return line != nullptr ? line->event : nullptr;
}

long socket_read(int fd, std::uint8_t* buffer, std::size_t size) {
    SocketLine* line = socket_line(fd);
    if (line == nullptr) {
        return -1;
    }
    const int got = recv(line->socket, reinterpret_cast<char*>(buffer), static_cast<int>(size), 0);
    if (got > 0) {
        return got;
    }
    return got < 0 && WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

long socket_write(int fd, const std::uint8_t* bytes, std::size_t count) {
    SocketLine* line = socket_line(fd);
    if (line == nullptr) {
        return -1;
    }
    const int sent =
        send(line->socket, reinterpret_cast<const char*>(bytes), static_cast<int>(count), 0);
    if (sent >= 0) {
        return sent;
    }
    return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

bool open_listener(const ListenAddress& address, Listener& listener, std::string& error) {
    if (!started()) {
        error = "cannot start the system's network services";
        return false;
    }
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<u_short>(address.port));
    const char* host = address.host == "localhost" ? "127.0.0.1" : address.host.c_str();
    if (inet_pton(AF_INET, host, &where.sin_addr) != 1) {
        error = "cannot serve " + address.host + ": not an address";
        return false;
    }
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET) {
        error = failure("cannot make a socket");
        return false;
    }
    int length = sizeof where;
    if (bind(socket, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        listen(socket, BACKLOG) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
        error = failure("cannot serve " + address.host + ":" + std::to_string(address.port));
        closesocket(socket);
        return false;
    }
    listener = {static_cast<std::intptr_t>(socket), ntohs(where.sin_port)};
    return true;
}

bool accept_line(Listener& listener, LineEnd& line, std::string& error) {
    const SOCKET connection = accept(static_cast<SOCKET>(listener.handle), nullptr, nullptr);
    if (connection == INVALID_SOCKET) {
        error = failure("cannot take the PC's connection");
        return false;
    }
    // Every answer is one byte, which must not wait for the next one.
    const BOOL yes = TRUE;
    setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes),
               sizeof yes);
    line = LineEnd{add_socket_line(connection), -1, "connection"};
    return true;
}

void close_listener(Listener& listener) {
    if (listener.handle != -1) {
        closesocket(static_cast<SOCKET>(listener.handle));
    }
    listener = Listener{};
}
