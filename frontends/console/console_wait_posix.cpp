/*
 * Sleeps in ppoll on the descriptors for Ctrl-C and the port, leaving out either one that is
 * negative.
 */
#include <poll.h>
#include <time.h>

#include <cerrno>

#include "console_wait.h"
#include "interrupt.h"

bool wait_for_port_or_interrupt(std::int64_t wait_us, int port_fd) {
    pollfd fds[2];
    nfds_t count = 0;
    if (interrupt_fd() >= 0) {
        fds[count++] = {interrupt_fd(), POLLIN, 0};
    }
    if (port_fd >= 0) {
        fds[count++] = {port_fd, POLLIN, 0};
    }
    constexpr std::int64_t MICROS_PER_SECOND = 1'000'000;
    const std::int64_t micros = wait_us > 0 ? wait_us : 0;
    // The nanoseconds must stay below a second: 1'500'000 microseconds become 1 s and 500'000'000
    // ns.
    const timespec timeout{static_cast<time_t>(micros / MICROS_PER_SECOND),
                           static_cast<long>(micros % MICROS_PER_SECOND) * 1000};
    int ready = 0;
    // A signal alone is no event to report, so the wait is taken up again.
    while ((ready = ppoll(fds, count, &timeout, nullptr)) < 0 && errno == EINTR) {
    }
    return ready != 0;
}
