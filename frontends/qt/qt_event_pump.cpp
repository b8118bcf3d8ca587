// The message pump of procedures/platform.h: Qt's events, and a wait that sleeps in the event
// dispatcher until an event, the port or the deadline wakes it.

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <climits>
#include <optional>

#include "frontends/procedures/platform.h"

void dispatch_messages(std::int64_t wait_ms, int port_fd) {
    if (wait_ms <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // Both are events of their own, so either ends the wait. The notifier lives for this wait
    // only: the port's descriptor may be closed and its number used again once the wait is
    // over, and a device that is gone has none (a hung-up one would be readable for ever).
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(std::chrono::milliseconds(std::min<std::int64_t>(wait_ms, INT_MAX)));
    std::optional<QSocketNotifier> port_readable;
    if (port_fd >= 0) {
        port_readable.emplace(port_fd, QSocketNotifier::Read);
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
