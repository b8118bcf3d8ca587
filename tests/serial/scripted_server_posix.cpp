/*
 * Plays one scripted TCP conversation on a thread of its own. The constructor listens before it
 * starts the thread, so a client can connect as soon as it returns. serve() gathers the bytes
 * locally and stores them at its end; finish() joins the thread before it reads them.
 */
#include "scripted_server_posix.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Far beyond any wait of the port, so that a client that sends too little fails its test
// instead of hanging it.
constexpr int STEP_TIMEOUT_MS = 20000;

// One read of what the client sent; false when it closed the connection or sent nothing in time.
bool read_some(int fd, Bytes& into) {
    pollfd watch{fd, POLLIN, 0};
    if (poll(&watch, 1, STEP_TIMEOUT_MS) <= 0) {
        return false;
    }
    std::uint8_t chunk[4096];
    const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0) {
        return false;
    }
    into.insert(into.end(), chunk, chunk + got);
    return true;
}

}  // namespace

ScriptedServer::ScriptedServer(std::vector<Step> steps) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port number stays 0, so the system picks a free one, and getsockname() writes it back
    // into address.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the scripted server cannot listen");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread(&ScriptedServer::serve, this, std::move(steps));
}

ScriptedServer::~ScriptedServer() {
    finish();
}

std::string ScriptedServer::url(const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_);
}

Bytes ScriptedServer::finish() {
    // A test may call finish() before the destructor does; this check and the -1 below make the
    // second call harmless.
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listener_ >= 0) {
        close(listener_);
        listener_ = -1;
    }
    std::lock_guard lock(mutex_);
    return received_;
}

void ScriptedServer::serve(std::vector<Step> steps) {
    pollfd watch{listener_, POLLIN, 0};
    if (poll(&watch, 1, STEP_TIMEOUT_MS) <= 0) {
        return;
    }
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) {
        return;
    }
    Bytes received;
    std::size_t awaited = 0;
    bool open = true;
    for (const Step& step : steps) {
        // A running total, as received is never emptied: steps awaiting 3 and 2 bytes answer at 3
        // and 5.
        awaited += step.await;
        while (open && received.size() < awaited) {
            open = read_some(fd, received);
        }
        if (!open) {
            break;
        }
        if (!step.answer.empty()) {
            // With MSG_NOSIGNAL a client that has already closed causes an error here and not a
            // SIGPIPE, which would end the test program.
            send(fd, step.answer.data(), step.answer.size(), MSG_NOSIGNAL);
        }
        if (step.hang_up) {
            open = false;
        }
    }
    while (open) {
        open = read_some(fd, received);
    }
    close(fd);
    std::lock_guard lock(mutex_);
    received_ = received;
}
