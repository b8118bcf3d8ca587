// flooding_peer: a far end that sends without a pause, as fast as the line takes them, bytes
// that mean nothing to the protocol ('x'), and throws away what it is sent: a terminal gone wrong,
// or a terminal server's line full of noise. It prints what --port names, the slave side of a
// pseudo-terminal of its own or a TCP port of 127.0.0.1 that it listens on
// (socket://127.0.0.1:PORT), then floods, connection after connection, until SIGTERM or SIGINT.
//   flooding_peer pty|socket
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <vector>

#include "bench/loopback_port.h"
#include "bench/raw_mode.h"

namespace {

constexpr int LOOK_MS = 20;  // how often a wait looks whether it is to stop
constexpr std::size_t CHUNK = 4096;

volatile sig_atomic_t stopping = 0;

void on_stop(int) {
    stopping = 1;
}

// Writes for as long as the line takes bytes; reads and drops what comes back. Returns when the
// far end closed, or at the stop.
void flood(int fd, bool socket) {
    const std::vector<char> junk(CHUNK, 'x');
    char dropped[CHUNK];
    pollfd line{fd, POLLIN | POLLOUT, 0};
    while (stopping == 0) {
        if (poll(&line, 1, LOOK_MS) <= 0) {
            continue;
        }
        if ((line.revents & POLLIN) != 0 && read(fd, dropped, sizeof dropped) == 0 && socket) {
            return;
        }
        if ((line.revents & POLLOUT) != 0) {
            // A connection that the PC closed must not end this with SIGPIPE.
            [[maybe_unused]] const ssize_t written =
                socket ? send(fd, junk.data(), junk.size(), MSG_NOSIGNAL)
                       : write(fd, junk.data(), junk.size());
        }
        if ((line.revents & (POLLERR | POLLNVAL)) != 0 || (socket && (line.revents & POLLHUP))) {
            return;
        }
        // A pseudo-terminal's master tells of a hang-up while nobody has the slave open.
        if ((line.revents & POLLHUP) != 0) {
            poll(nullptr, 0, LOOK_MS);
        }
    }
}

int flood_pty() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || !make_raw_blocking(master) ||
        fcntl(master, F_SETFL, O_NONBLOCK) != 0) {
        return 1;
    }
    std::cout << ptsname(master) << std::endl;
    flood(master, false);
    return 0;
}

int flood_socket() {
    int port = 0;
    const int listener = bind_loopback(port);
    if (listener < 0 || listen(listener, 1) != 0) {
        return 1;
    }
    std::cout << "socket://127.0.0.1:" << port << std::endl;
    pollfd incoming{listener, POLLIN, 0};
    while (stopping == 0) {
        if (poll(&incoming, 1, LOOK_MS) != 1) {
            continue;
        }
        if (const int connection = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
            connection >= 0) {
            flood(connection, true);
            close(connection);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string kind;
    CLI::App app("Floods a line with bytes that mean nothing to the protocol", "flooding_peer");
    app.add_option("KIND", kind, "pty or socket")
        ->required()
        ->check(CLI::IsMember({"pty", "socket"}));
    CLI11_PARSE(app, argc, argv);
    struct sigaction action {};
    action.sa_handler = on_stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return kind == "pty" ? flood_pty() : flood_socket();
}
