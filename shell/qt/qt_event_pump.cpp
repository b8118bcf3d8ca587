// The message pump of shell/platform.h: Qt's events, and a wait that sleeps in the event
// dispatcher until an event, the port or the deadline wakes it.

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <climits>
#include <memory>

#include "shell/platform.h"

namespace {

// Watches the port while it is open. A device that is gone has no descriptor: a hung-up one
// would be readable for ever and turn every wait into a busy loop.
std::unique_ptr<QSocketNotifier> port_notifier;
int watched_fd = -1;

void watch_port(int port_fd) {
    if (port_fd == watched_fd) {
        return;
    }
    port_notifier.reset();
    watched_fd = port_fd;
    if (port_fd >= 0) {
        port_notifier = std::make_unique<QSocketNotifier>(port_fd, QSocketNotifier::Read);
    }
}

}  // namespace

void dispatch_messages(std::int64_t wait_ms, int port_fd) {
    watch_port(port_fd);
    if (wait_ms <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // Its expiry is an event of its own, so it ends the wait at the deadline.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(std::chrono::milliseconds(std::min<std::int64_t>(wait_ms, INT_MAX)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
