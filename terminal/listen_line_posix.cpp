#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "terminal/listen_line.h"
#include "terminal/stop_on_signals.h"

namespace {

constexpr int BACKLOG = 4;

std::string failure(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

}  // namespace

bool open_listener(const ListenAddress& address, Listener& listener, std::string& error) {
    // A PC that hangs up makes a write fail, which ends that transfer, not the program.
    signal(SIGPIPE, SIG_IGN);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<std::uint16_t>(address.port));
    const char* host = address.host == "localhost" ? "127.0.0.1" : address.host.c_str();
    if (inet_pton(AF_INET, host, &where.sin_addr) != 1) {
        error = "cannot serve " + address.host + ": not an address";
        return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = failure("cannot make a socket");
        return false;
    }
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    socklen_t length = sizeof where;
    if (bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        listen(fd, BACKLOG) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
        error = failure("cannot serve " + address.host + ":" + std::to_string(address.port));
        close(fd);
        return false;
    }
    listener = {fd, ntohs(where.sin_port)};
    return true;
}

bool accept_line(Listener& listener, LineEnd& line, std::string& error) {
    const int fd = static_cast<int>(listener.handle);
    pollfd waits[2] = {{fd, POLLIN, 0}, {stop_fd(), POLLIN, 0}};
    while (!stop_requested()) {
        if (poll(waits, 2, -1) < 0 && errno != EINTR) {
            error = failure("cannot wait for the PC");
            return false;
        }
        if ((waits[0].revents & POLLIN) == 0) {
            continue;
        }
        const int connection = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) {
                continue;
            }
            error = failure("cannot take the PC's connection");
            return false;
        }
        // Every answer is one byte, which must not wait for the next one.
        const int yes = 1;
        setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        line = LineEnd{connection, -1, "connection"};
        return true;
    }
    return false;
}

void close_listener(Listener& listener) {
    if (listener.handle >= 0) {
        close(static_cast<int>(listener.handle));
    }
    listener = Listener{};
}
