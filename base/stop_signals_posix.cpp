/*
 * Turns stop signals into a byte in a non-blocking pipe, for waits that watch a descriptor, and a
 * flag, for quick looks between them. The pipe is made once and outlives a release, so a later
 * catch uses it again.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <iterator>

#include "stop_signals.h"

namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

int pipe_fds[2] = {-1, -1};
struct sigaction previous_actions[std::size(STOP_SIGNALS)];
bool catching = false;
// Set with the byte, so that a look between the waits costs no system call.
volatile sig_atomic_t signalled = 0;

void on_signal(int) {
    const char byte = 1;
    // A full pipe refuses the byte, which loses nothing: it is readable already.
    [[maybe_unused]] ssize_t ignored = write(pipe_fds[1], &byte, 1);
    signalled = 1;
}

}  // namespace

bool stop_signals_catch() {
    if (catching) {
        return true;
    }
    if (pipe_fds[0] < 0 && pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i) {
        sigaction(STOP_SIGNALS[i], &action, &previous_actions[i]);
    }
    catching = true;
    return true;
}

void stop_signals_release() {
    if (!catching) {
        return;
    }
    for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i) {
        sigaction(STOP_SIGNALS[i], &previous_actions[i], nullptr);
    }
    catching = false;
}

int stop_signals_fd() {
    return pipe_fds[0];
}

bool stop_signals_take() {
    if (signalled == 0) {
        return false;
    }
    // Cleared before the pipe is emptied, so a signal that arrives during the reads sets it again
    // and the next take reports it.
    signalled = 0;
    char bytes[16];
    while (read(pipe_fds[0], bytes, sizeof bytes) > 0) {
    }
    return true;
}
