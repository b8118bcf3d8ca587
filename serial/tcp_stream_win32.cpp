// The connection on Winsock. The socket is tied to an event that bytes arriving, or the end of
// the connection, signal, so that a wait sleeps on it as on a COM port's arrival event.
#include <winsock2.h>
#include <ws2tcpip.h>

// After the two above, whose types it uses.
#include <mstcpip.h>

#include <chrono>

#include "tcp_stream.h"

namespace {

using Clock = std::chrono::steady_clock;

// Winsock must be started once before any of its calls, and stays up for the program's life.
bool winsock_started() {
    // A local static runs its initializer once, even with several threads. A failure is kept too:
    // later calls return false without trying again.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

std::string system_text(int error) {
    char text[256];
    // Inserts are ignored because no arguments are passed for placeholders in the text. An unknown
    // code gives length 0, and the message then falls back to the bare number, as in "error
    // 12345".
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    std::string message(text, length);
    // The system's texts end with a full stop and a line break; a cause line goes on after it.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' ')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(error) : message;
}

// A server that vanished without a close (its power cut, a cable pulled) sends nothing more, and
// an idle connection to it would wait for ever. The system probes after 15 s of silence, every
// 4 s, and gives up after ten probes: the loop learns of it within a minute and dials again.
constexpr ULONG KEEPALIVE_IDLE_MS = 15'000;
constexpr ULONG KEEPALIVE_INTERVAL_MS = 4'000;

void notice_dead_peers(SOCKET socket) {
    tcp_keepalive keepalive{1, KEEPALIVE_IDLE_MS, KEEPALIVE_INTERVAL_MS};
    DWORD returned = 0;
    WSAIoctl(socket, SIO_KEEPALIVE_VALS, &keepalive, sizeof keepalive, nullptr, 0, &returned,
             nullptr, nullptr);
}

std::string no_answer_text(int timeout_ms) {
    return "no answer within " + std::to_string(timeout_ms / 1000) + " s";
}

// select wants seconds and microseconds apart: 2,500,000 microseconds left become {2, 500000}. A
// deadline already past gives {0, 0}, which makes select look once and return.
timeval time_left(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    const long long micros = left.count() > 0 ? left.count() : 0;
    return timeval{static_cast<long>(micros / 1'000'000), static_cast<long>(micros % 1'000'000)};
}

// Waits until the socket can take bytes (or failed, for a connect); false when time ran out.
bool wait_writable(SOCKET socket, Clock::time_point deadline, bool& failed) {
    // Winsock reports a failed connect in the exception set, not the writable one, so both are
    // watched. Either makes the result true, and `failed` tells them apart. The first argument of
    // select is ignored on Windows.
    fd_set writable;
    fd_set failures;
    FD_ZERO(&writable);
    FD_ZERO(&failures);
    FD_SET(socket, &writable);
    FD_SET(socket, &failures);
    timeval left = time_left(deadline);
    const int ready = select(0, nullptr, &writable, &failures, &left);
    failed = ready > 0 && FD_ISSET(socket, &failures);
    return ready > 0;
}

SOCKET connect_one(const addrinfo& address, Clock::time_point deadline, int timeout_ms,
                   std::string& error) {
    const SOCKET socket = ::socket(address.ai_family, address.ai_socktype, address.ai_protocol);
    if (socket == INVALID_SOCKET) {
        error = system_text(WSAGetLastError());
        return INVALID_SOCKET;
    }
    u_long non_blocking = 1;
    ioctlsocket(socket, FIONBIO, &non_blocking);
    int failure = 0;
    if (::connect(socket, address.ai_addr, static_cast<int>(address.ai_addrlen)) != 0) {
        failure = WSAGetLastError();
        if (failure == WSAEWOULDBLOCK) {
            bool failed = false;
            if (!wait_writable(socket, deadline, failed)) {
                closesocket(socket);
                error = no_answer_text(timeout_ms);
                return INVALID_SOCKET;
            }
            failure = 0;
            if (failed) {
                int length = sizeof failure;
                getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure),
                           &length);
            }
        }
    }
    if (failure != 0) {
        closesocket(socket);
        error = system_text(failure);
        return INVALID_SOCKET;
    }
    // Every text waits for its answer: a small write must leave at once, not wait for more.
    const BOOL on = TRUE;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    notice_dead_peers(socket);
    return socket;
}

}  // namespace

// Both members are invalid while closed. The event exists only once a connection is up, so a
// socket without an event occurs only inside connect.
struct TcpStream::SystemSocket {
    SOCKET socket = INVALID_SOCKET;
    WSAEVENT arrival = WSA_INVALID_EVENT;
};

// The object is made here and kept for the stream's life, so the other methods use socket_ without
// a null check. Only its members change as connections come and go.
TcpStream::TcpStream() : socket_(std::make_unique<SystemSocket>()) {}

TcpStream::~TcpStream() {
    close();
}

bool TcpStream::connect(const std::string& host, const std::string& port, int timeout_ms,
                        std::string& error) {
    // Connecting again drops the earlier connection first, even if the new attempt then fails.
    close();
    if (!winsock_started()) {
        error = "the system's sockets cannot be started";
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int resolved = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (resolved != 0) {
        // On Windows getaddrinfo returns Winsock error codes, so the same text lookup serves it.
        error = system_text(resolved);
        return false;
    }
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        socket_->socket = connect_one(*address, deadline, timeout_ms, error);
        // One deadline covers all the addresses: a refusal moves on to the next while time is
        // left, and a timeout ends the search.
        if (socket_->socket != INVALID_SOCKET || Clock::now() >= deadline) {
            break;
        }
    }
    freeaddrinfo(found);
    if (socket_->socket == INVALID_SOCKET) {
        return false;
    }
    // The event is manual-reset: once signalled it stays so until receive resets it, and an
    // arrival between two waits is not lost. WSAEventSelect also keeps the socket non-blocking,
    // which receive depends on.
    socket_->arrival = WSACreateEvent();
    if (socket_->arrival == WSA_INVALID_EVENT ||
        WSAEventSelect(socket_->socket, socket_->arrival, FD_READ | FD_CLOSE) != 0) {
        // The text is taken before close, whose own calls could replace the error code. close then
        // releases whichever of the two handles exist, and is_open is false again.
        error = system_text(WSAGetLastError());
        close();
        return false;
    }
    return true;
}

bool TcpStream::send(const std::uint8_t* bytes, std::size_t length, int timeout_ms,
                     std::string& error) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::size_t sent = 0;
    while (sent < length) {
        const int written = ::send(socket_->socket, reinterpret_cast<const char*>(bytes + sent),
                                   static_cast<int>(length - sent), 0);
        if (written > 0) {
            // A write may take only part: if 300 of 1000 bytes go out, the next round starts at
            // byte 300 with 700 left.
            sent += static_cast<std::size_t>(written);
            continue;
        }
        const int failure = WSAGetLastError();
        // WSAEWOULDBLOCK means the send buffer is full, which is worth waiting for; other codes
        // end the send.
        if (failure != WSAEWOULDBLOCK) {
            error = system_text(failure);
            return false;
        }
        bool failed = false;
        if (!wait_writable(socket_->socket, deadline, failed) || failed) {
            error = "the server took no bytes for " + std::to_string(timeout_ms / 1000) + " s";
            return false;
        }
    }
    return true;
}

long TcpStream::receive(std::uint8_t* buffer, std::size_t size, std::string& error) {
    // The event is reset here, before the read: a read that leaves bytes behind, or bytes that
    // come after it, signal it again.
    WSANETWORKEVENTS events{};
    // Called for its reset of the event alone: what it stores in `events` is not read, and recv
    // decides the result.
    WSAEnumNetworkEvents(socket_->socket, socket_->arrival, &events);
    const int got =
        ::recv(socket_->socket, reinterpret_cast<char*>(buffer), static_cast<int>(size), 0);
    if (got > 0) {
        return got;
    }
    if (got == 0) {
        error.clear();
        return -1;
    }
    const int failure = WSAGetLastError();
    if (failure == WSAEWOULDBLOCK) {
        return 0;
    }
    error = system_text(failure);
    return -1;
}

void TcpStream::close() {
    if (socket_->socket != INVALID_SOCKET) {
        closesocket(socket_->socket);
        socket_->socket = INVALID_SOCKET;
    }
    // Tested apart from the socket, since connect can fail with a socket but no event. The socket
    // goes first, so nothing is tied to the event when it is closed.
    if (socket_->arrival != WSA_INVALID_EVENT) {
        WSACloseEvent(socket_->arrival);
        socket_->arrival = WSA_INVALID_EVENT;
    }
}

bool TcpStream::is_open() const {
    return socket_->socket != INVALID_SOCKET;
}

int TcpStream::wait_handle() const {
    // Windows handles carry only 32 significant bits, even in 64-bit programs, so the value fits
    // an int and can be widened back to the handle.
    return is_open() ? static_cast<int>(HandleToLong(socket_->arrival)) : -1;
}
