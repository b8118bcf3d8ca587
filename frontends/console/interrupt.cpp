#include "interrupt.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <iterator>

namespace {

// Ctrl-C, and what asks a program to end as it stands: a service manager (SIGTERM) or the
// terminal window closed (SIGHUP). Each aborts the transfer, so that the port is set back and
// released, the terminal told, and no file is left half written.
constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

int pipe_fds[2] = {-1, -1};
struct sigaction previous_actions[std::size(STOP_SIGNALS)];
bool catching = false;

void on_interrupt(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(pipe_fds[1], &byte, 1);
}

}  // namespace

void interrupt_catch() {
    if (catching || (pipe_fds[0] < 0 && pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0)) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i) {
        sigaction(STOP_SIGNALS[i], &action, &previous_actions[i]);
    }
    catching = true;
}

void interrupt_release() {
    if (!catching) {
        return;
    }
    for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i) {
        sigaction(STOP_SIGNALS[i], &previous_actions[i], nullptr);
    }
    catching = false;
}

int interrupt_fd() {
    return pipe_fds[0];
}

bool interrupt_take() {
    if (pipe_fds[0] < 0) {
        return false;
    }
    char bytes[16];
    bool pressed = false;
    while (read(pipe_fds[0], bytes, sizeof bytes) > 0) {
        pressed = true;
    }
    return pressed;
}
