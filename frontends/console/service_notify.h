#pragma once

#include <chrono>
#include <cstdint>

#include "app/loop_status.h"

// What the service manager that started the program (systemd, a unit of Type=notify) hears of a
// receive loop: READY=1 as soon as the loop runs, also while it waits for its device, so that
// nothing waits on a cradle; STATUS= at every change (a transfer's counter at most once a
// second); STOPPING=1 on a stop; and WATCHDOG=1 at half the unit's WatchdogSec= from the waits.
// Without a manager listening (no NOTIFY_SOCKET) it does nothing.
class ServiceNotifier : public LoopWatcher {
  public:
    ServiceNotifier();
    void loop_changed(const LoopStatus& status, LoopChange change) override;

    // The longest a wait may sleep before the watchdog is to hear from the program; -1 for no
    // watchdog.
    std::int64_t keep_alive_in_ms() const;
    // Tells the watchdog that the program is alive, when half its interval has passed.
    void keep_alive();

  private:
    using Steady = std::chrono::steady_clock;
    void notify(const char* state);

    std::chrono::microseconds watchdog_{0};  // the manager's WatchdogSec=; 0 for none
    Steady::time_point last_alive_;
    Steady::time_point last_progress_;
};
