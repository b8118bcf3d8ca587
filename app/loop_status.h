#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/result_code.h"

// Where a receive loop's device stands.
enum class DeviceState : std::uint8_t {
    awaited,  // not there (not yet, or not openable yet): waited for
    present,  // open, waiting for a terminal or receiving
    gone,     // it went away; waited for to come back
    other,    // another device is under its name; the right one is waited for
};

struct LastTransfer {
    std::string file;  // the stored file's name alone; empty when none was named
    ResultCode result = Er_NOERROR;
    std::chrono::system_clock::time_point time;  // when it ended
};

// What a receive loop is doing and has done, for a service manager's status line and for the
// metrics: what the loop tells its watcher.
struct LoopStatus {
    std::string port;  // the device, as the settings name it
    std::chrono::system_clock::time_point started;
    DeviceState device = DeviceState::awaited;
    std::string device_detail;  // why it is not there, or which device is there instead
    std::chrono::system_clock::time_point device_since;
    // The transfer under way: its file's name once the heading gave it, and how far it came.
    bool receiving = false;
    std::string receiving_file;
    std::uint16_t records = 0;
    std::int32_t total = 0;
    std::optional<LastTransfer> last;
    // Since the loop began.
    std::map<int, std::uint64_t> transfers_by_result;
    std::map<int, std::chrono::system_clock::time_point> last_by_result;
    std::uint64_t records_received = 0;
    std::uint64_t bytes_received = 0;
};

enum class LoopChange : std::uint8_t {
    started,   // the loop runs (also while it waits for its device)
    device,    // the device came, went, or another stands in its place
    progress,  // a transfer began or counted a record
    transfer,  // a transfer ended
    stopping,  // a stop was asked for: the loop ends
};

// Told by the receive loop of every change, on the loop's own thread.
class LoopWatcher {
  public:
    virtual ~LoopWatcher() = default;
    virtual void loop_changed(const LoopStatus& status, LoopChange change) = 0;
};

// Several watchers, told in the order added.
class LoopWatchers : public LoopWatcher {
  public:
    void add(LoopWatcher& watcher) { watchers_.push_back(&watcher); }
    void loop_changed(const LoopStatus& status, LoopChange change) override {
        for (LoopWatcher* watcher : watchers_) {
            watcher->loop_changed(status, change);
        }
    }

  private:
    std::vector<LoopWatcher*> watchers_;
};

// One line of what the loop does, for a service manager's status: "waiting for a terminal on
// DEV", "receiving NAME, record n of N", "waiting for DEV (no such device)", "DEV gone since T",
// "another device at DEV: WHICH"; then the last transfer, "; last: NAME, RESULT LINE, TIME".
std::string loop_status_text(const LoopStatus& status);
