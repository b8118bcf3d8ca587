#include <poll.h>

#include <cerrno>

#include "console_wait.h"
#include "interrupt.h"

bool wait_for_port_or_interrupt(std::int64_t wait_ms, int port_fd) {
    pollfd fds[2];
    nfds_t count = 0;
    if (interrupt_fd() >= 0) {
        fds[count++] = {interrupt_fd(), POLLIN, 0};
    }
    if (port_fd >= 0) {
        fds[count++] = {port_fd, POLLIN, 0};
    }
    const int timeout = wait_ms > 0 ? static_cast<int>(wait_ms) : 0;
    int ready = 0;
    while ((ready = poll(fds, count, timeout)) < 0 && errno == EINTR) {
    }
    return ready != 0;
}
