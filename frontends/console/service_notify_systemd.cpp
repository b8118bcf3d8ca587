// The notifications through libsystemd's sd_notify, which does nothing when NOTIFY_SOCKET is not
// set.
#include <systemd/sd-daemon.h>

#include <string>

#include "service_notify.h"

namespace {

// A transfer's counter changes with every record: the status shows it at most this often.
constexpr auto PROGRESS_EVERY = std::chrono::seconds(1);

}  // namespace

ServiceNotifier::ServiceNotifier() : last_alive_(Steady::now()), last_progress_() {
    std::uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) > 0) {
        watchdog_ = std::chrono::microseconds(usec);
    }
}

void ServiceNotifier::notify(const char* state) {
    sd_notify(0, state);
}

void ServiceNotifier::loop_changed(const LoopStatus& status, LoopChange change) {
    const auto now = Steady::now();
    if (change == LoopChange::progress) {
        if (now - last_progress_ < PROGRESS_EVERY) {
            return;
        }
        last_progress_ = now;
    }
    std::string state = "STATUS=" + loop_status_text(status);
    if (change == LoopChange::started) {
        state = "READY=1\n" + state;
    } else if (change == LoopChange::stopping) {
        state = "STOPPING=1\n" + state;
    }
    notify(state.c_str());
}

std::int64_t ServiceNotifier::keep_alive_in_ms() const {
    if (watchdog_.count() == 0) {
        return -1;
    }
    const auto due = last_alive_ + watchdog_ / 2;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Steady::now());
    return left.count() > 0 ? left.count() : 0;
}

void ServiceNotifier::keep_alive() {
    if (watchdog_.count() == 0 || Steady::now() - last_alive_ < watchdog_ / 2) {
        return;
    }
    last_alive_ = Steady::now();
    notify("WATCHDOG=1");
}
