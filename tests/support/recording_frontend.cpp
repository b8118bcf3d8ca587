#include "recording_frontend.h"

#include <algorithm>
#include <utility>

StopReason RecordingFrontend::pump(std::int64_t wait_ms, int port_fd) {
    ++pumps;
    if (on_pump) {
        on_pump(*this);
    }
    wait(wait_ms, port_fd);
    return std::exchange(asked_, StopReason::none);
}

void RecordingFrontend::wait(std::int64_t wait_ms, int port_fd) {
    if (wait_ms <= 0) {
        return;
    }
    ++waits;
    const Millis now = clock_.now();
    const Millis arrival = port_ != nullptr && port_fd != -1 ? port_->next_arrival() : -1;
    if (arrival != -1 && arrival <= now) {
        return;  // the peer's bytes are already there: a real wait would end at once
    }
    Millis until = now + wait_ms;
    if (arrival != -1) {
        until = std::min(until, arrival);
    }
    clock_.set(until);
}
