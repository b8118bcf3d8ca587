#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "tcp_stream.h"

namespace {

using Clock = std::chrono::steady_clock;

#ifdef MSG_NOSIGNAL
// A connection that the server dropped would otherwise end the program with SIGPIPE.
constexpr int SEND_FLAGS = MSG_NOSIGNAL;
#else
constexpr int SEND_FLAGS = 0;
#endif

// A server that vanished without a close (its power cut, a cable pulled) sends nothing more, and
// an idle connection to it would wait for ever. Probes after 20 s of silence, every 5 s, and bytes
// sent but not acknowledged for 40 s end it: the loop learns of it within a minute and dials
// again.
constexpr int KEEPALIVE_IDLE_S = 20;
constexpr int KEEPALIVE_INTERVAL_S = 5;
constexpr int KEEPALIVE_PROBES = 4;
constexpr unsigned UNACKNOWLEDGED_MOST_MS = 40'000;

void notice_dead_peers(int fd) {
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &KEEPALIVE_IDLE_S, sizeof KEEPALIVE_IDLE_S);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &KEEPALIVE_INTERVAL_S, sizeof KEEPALIVE_INTERVAL_S);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &KEEPALIVE_PROBES, sizeof KEEPALIVE_PROBES);
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &UNACKNOWLEDGED_MOST_MS,
               sizeof UNACKNOWLEDGED_MOST_MS);
}

// Never negative, since poll takes a negative timeout as "wait without end". Less than a whole
// millisecond counts as 0.
int milliseconds_left(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until fd is ready for `events` or the deadline passes; false when time ran out.
bool wait_ready(int fd, short events, Clock::time_point deadline) {
    // poll also reports errors and hang-ups that were not asked for, so ready does not mean
    // success: the caller's next socket call finds out.
    pollfd watch{fd, events, 0};
    for (;;) {
        const int ready = poll(&watch, 1, milliseconds_left(deadline));
        if (ready > 0) {
            return true;
        }
        // A signal only restarts the wait, with the time left worked out again, so signals cannot
        // stretch the deadline.
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

std::string system_text(int error) {
    return std::strerror(error);
}

std::string no_answer_text(int timeout_ms) {
    return "no answer within " + std::to_string(timeout_ms / 1000) + " s";
}

// One attempt on one address: the socket connected, or -1 with `error` set.
int connect_one(const addrinfo& address, Clock::time_point deadline, int timeout_ms,
                std::string& error) {
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address.ai_protocol);
    if (fd < 0) {
        error = system_text(errno);
        return -1;
    }
    int failure = 0;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        failure = errno;
        if (failure == EINPROGRESS) {
            if (!wait_ready(fd, POLLOUT, deadline)) {
                ::close(fd);
                error = no_answer_text(timeout_ms);
                return -1;
            }
            socklen_t length = sizeof failure;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) != 0) {
                failure = errno;
            }
        }
    }
    if (failure != 0) {
        ::close(fd);
        error = system_text(failure);
        return -1;
    }
    // Every text waits for its answer: a small write must leave at once, not wait for more.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    notice_dead_peers(fd);
    return fd;
}

}  // namespace

struct TcpStream::SystemSocket {
    int fd = -1;
};

TcpStream::TcpStream() : socket_(std::make_unique<SystemSocket>()) {}

TcpStream::~TcpStream() {
    close();
}

bool TcpStream::connect(const std::string& host, const std::string& port, int timeout_ms,
                        std::string& error) {
    close();
    // Taken before the lookup, so time spent resolving the name leaves less for connecting.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port must be a number; service names are not looked up.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int resolved = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (resolved != 0) {
        error = resolved == EAI_SYSTEM ? system_text(errno) : gai_strerror(resolved);
        return false;
    }
    // With 5000 ms, a first address that refuses at once leaves the next nearly all of it, while a
    // silent one uses it up and ends the loop. `error` keeps the text of the last failed attempt.
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        socket_->fd = connect_one(*address, deadline, timeout_ms, error);
        if (socket_->fd >= 0 || milliseconds_left(deadline) == 0) {
            break;
        }
    }
    freeaddrinfo(found);
    return socket_->fd >= 0;
}

bool TcpStream::send(const std::uint8_t* bytes, std::size_t length, int timeout_ms,
                     std::string& error) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::size_t sent = 0;
    while (sent < length) {
        const ssize_t written = ::send(socket_->fd, bytes + sent, length - sent, SEND_FLAGS);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            error = system_text(errno);
            return false;
        }
        if (!wait_ready(socket_->fd, POLLOUT, deadline)) {
            error = "the server took no bytes for " + std::to_string(timeout_ms / 1000) + " s";
            return false;
        }
    }
    return true;
}

long TcpStream::receive(std::uint8_t* buffer, std::size_t size, std::string& error) {
    for (;;) {
        const ssize_t got = ::recv(socket_->fd, buffer, size, MSG_DONTWAIT);
        if (got > 0) {
            return static_cast<long>(got);
        }
        // 0 from recv is the server's orderly end, and the empty text tells it from a failure. A
        // size of 0 would look the same, so the buffer must have room.
        if (got == 0) {
            error.clear();
            return -1;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return 0;
        }
        error = system_text(errno);
        return -1;
    }
}

void TcpStream::close() {
    if (socket_->fd >= 0) {
        ::close(socket_->fd);
        // Makes a second close do nothing, instead of closing a descriptor number the system has
        // since given to something else.
        socket_->fd = -1;
    }
}

bool TcpStream::is_open() const {
    return socket_->fd >= 0;
}

int TcpStream::wait_handle() const {
    return socket_->fd;
}
