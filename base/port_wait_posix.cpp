#include <poll.h>
#include <time.h>

#include <algorithm>
#include <climits>

#include "port_wait.h"

void wait_for_port(std::int64_t wait_ms, int port_fd) {
    // poll() with no descriptor is a plain sleep; either way a signal (Ctrl-C) ends it early.
    pollfd port_readable{port_fd, POLLIN, 0};
    const nfds_t count = port_fd == -1 ? 0 : 1;
    poll(&port_readable, count, static_cast<int>(std::min<std::int64_t>(wait_ms, INT_MAX)));
}

bool waits_end_on_time() {
    return true;
}

void sleep_briefly(std::int64_t micros) {
    const timespec pause{0, static_cast<long>(micros) * 1000};
    nanosleep(&pause, nullptr);
}
