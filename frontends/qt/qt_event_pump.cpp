// The message pump of procedures/platform.h: Qt's events, and a wait that sleeps in the event
// dispatcher until an event, the port or the deadline wakes it.

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <climits>
#include <memory>

#include "base/port_wait.h"
#include "frontends/procedures/platform.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Both are events of their own, so either ends a wait. They are made once per transfer and armed
// again for each wait: making them afresh cost the event loop a wake-up of its own every time.
struct TransferWaits {
    std::unique_ptr<QTimer> deadline;
    std::unique_ptr<QSocketNotifier> port_readable;
};
TransferWaits waits;
SteadyClock::time_point events_served;  // when the event loop last ran

void arm_deadline(std::int64_t wait_ms) {
    if (!waits.deadline) {
        waits.deadline = std::make_unique<QTimer>();
        waits.deadline->setSingleShot(true);
        // A wait planned to end just before the rest of a text is due must not end later: a
        // coarse timer may be 5 % late, a very coarse one (above 20 s) half a second.
        waits.deadline->setTimerType(Qt::PreciseTimer);
    }
    waits.deadline->start(std::chrono::milliseconds(std::min<std::int64_t>(wait_ms, INT_MAX)));
}

// A device that is gone has no descriptor (a hung-up one would be readable for ever), and a wait
// that sleeps through the rest of a text must not wake for each of its bytes.
void watch_port(int port_fd) {
    if (port_fd < 0) {
        if (waits.port_readable) {
            waits.port_readable->setEnabled(false);
        }
        return;
    }
    if (!waits.port_readable || waits.port_readable->socket() != port_fd) {
        waits.port_readable = std::make_unique<QSocketNotifier>(port_fd, QSocketNotifier::Read);
    } else {
        waits.port_readable->setEnabled(true);
    }
}

}  // namespace

void dispatch_messages(std::int64_t wait_ms, int port_fd) {
    const auto frame_left =
        std::chrono::duration_cast<std::chrono::milliseconds>(
            events_served + std::chrono::milliseconds(FRAME_MS) - SteadyClock::now())
            .count();
    // Within a frame of the last turn of the event loop, a wait sleeps on the port alone: a turn
    // costs far more than the wait itself on a fast line, where a text comes every tenth of a
    // millisecond, and nobody clicks or sees faster than a frame.
    if (wait_ms > 0 && frame_left > 0) {
        wait_for_port(std::min<std::int64_t>(wait_ms, frame_left), port_fd);
        return;
    }
    if (wait_ms <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } else {
        arm_deadline(wait_ms);
        watch_port(port_fd);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    events_served = SteadyClock::now();
}

void end_port_waits() {
    waits = {};
}
