#include "flooding_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

constexpr int LOOK_MS = 20;  // how often the thread looks whether it is to stop
constexpr std::size_t CHUNK = 4096;

int listen_on_loopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

FloodingPeer::FloodingPeer(PortKind kind) : kind_(kind) {
    if (kind == PortKind::pty) {
        // Raw, so that the master passes every byte on as it is.
        termios settings{};
        ::tcgetattr(pty_.master(), &settings);
        ::cfmakeraw(&settings);
        ::tcsetattr(pty_.master(), TCSANOW, &settings);
        ::fcntl(pty_.master(), F_SETFL, O_NONBLOCK);
        device_ = pty_.device();
    } else {
        int port = 0;
        listener_ = listen_on_loopback(port);
        device_ = "socket://127.0.0.1:" + std::to_string(port);
    }
    thread_ = std::thread([this] { serve(); });
}

FloodingPeer::~FloodingPeer() {
    stopping_ = true;
    thread_.join();
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

void FloodingPeer::serve() {
    if (kind_ == PortKind::pty) {
        flood(pty_.master());
        return;
    }
    pollfd incoming{listener_, POLLIN, 0};
    while (!stopping_) {
        if (::poll(&incoming, 1, LOOK_MS) == 1) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK);
            if (connection >= 0) {
                flood(connection);
                ::close(connection);
            }
        }
    }
}

void FloodingPeer::flood(int fd) {
    const std::vector<char> junk(CHUNK, 'x');
    char thrown_away[CHUNK];
    pollfd line{fd, POLLIN | POLLOUT, 0};
    while (!stopping_) {
        if (::poll(&line, 1, LOOK_MS) <= 0) {
            continue;
        }
        if ((line.revents & POLLIN) != 0 && ::read(fd, thrown_away, sizeof thrown_away) == 0) {
            return;  // the connection was closed
        }
        if ((line.revents & POLLOUT) != 0) {
            // A connection that the PC closed must not end the test with SIGPIPE.
            [[maybe_unused]] const ssize_t written =
                kind_ == PortKind::socket ? ::send(fd, junk.data(), junk.size(), MSG_NOSIGNAL)
                                          : ::write(fd, junk.data(), junk.size());
        }
        if ((line.revents & (POLLERR | POLLNVAL)) != 0 ||
            ((line.revents & POLLHUP) != 0 && kind_ == PortKind::socket)) {
            return;
        }
        // A pseudo-terminal's master hangs up while no one has the slave open: wait for one.
        if ((line.revents & POLLHUP) != 0) {
            ::poll(nullptr, 0, LOOK_MS);
        }
    }
}

double cpu_seconds_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) {
        return -1;
    }
    // The fields after the command's name, which is in parentheses and may hold blanks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15) {  // utime, stime
            ticks += std::stol(field);
        }
        if (index == 15) {
            break;
        }
    }
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}
