#include "interrupt.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

int pipe_fds[2] = {-1, -1};
struct sigaction previous_action;

void on_interrupt(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(pipe_fds[1], &byte, 1);
}

}  // namespace

void interrupt_catch() {
    if (pipe_fds[0] < 0 && pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_action);
}

void interrupt_release() {
    if (pipe_fds[0] >= 0) {
        sigaction(SIGINT, &previous_action, nullptr);
    }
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
