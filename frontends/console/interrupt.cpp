#include "interrupt.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

int pipe_fds[2] = {-1, -1};
struct sigaction previous_action;
// Set beside the pipe's byte, so that a wait that Ctrl-C did not end costs no read of the pipe.
volatile sig_atomic_t pressed_since_take = 0;

void on_interrupt(int) {
    pressed_since_take = 1;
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
    if (pressed_since_take == 0) {
        return false;
    }
    pressed_since_take = 0;
    // Emptied, so that the next wait sleeps again; a press while it is emptied sets the flag
    // again, for the next look to take.
    char bytes[16];
    while (read(pipe_fds[0], bytes, sizeof bytes) > 0) {
    }
    return true;
}
