#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

#include "terminal/stop_signals.h"

namespace {

int pipe_fds[2] = {-1, -1};
volatile sig_atomic_t stopped = 0;

void on_signal(int) {
    stopped = 1;
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(pipe_fds[1], &byte, 1);
}

}  // namespace

void stop_on_signals() {
    if (pipe_fds[0] >= 0 || pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
        sigaction(signal_number, &action, nullptr);
    }
}

bool stop_requested() {
    return stopped != 0;
}

// Once the stop is seen, the waits that follow (the last answer leaving) are plain again.
int stop_fd() {
    return stopped != 0 ? -1 : pipe_fds[0];
}
