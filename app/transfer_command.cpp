#include "transfer_command.h"

#include "base/cause.h"
#include "base/transfer_progress.h"
#include "command_state.h"
#include "files/transfer_files.h"
#include "results.h"
#include "serial/dispatch.h"
#include "serial/port.h"
#include "serial/timer.h"
#include "settings/settings.h"

ResultCode last_result = Er_NOERROR;

void reset_command_state() {
    // The program-wide state of every subsystem a command reads, whole; the drivers reset their
    // own when they start.
    last_result = Er_NOERROR;
    progress = TransferProgress{};
    take_cause_line();
    reset_files_state();
}

namespace {

// Lets the last bytes leave the transmit queue, which closing the port discards.
void drain_wait() {
    const auto per_tick = static_cast<std::uint16_t>(settings.comm.baud_rate / 100);
    const auto ticks = static_cast<std::uint16_t>(20 / (per_tick == 0 ? 1 : per_tick) + 1);
    timer_set(ticks);
    while (timer.timer_expired == 0) {
        dispatch_until_timer();
    }
    timer_stop();
}

}  // namespace

ResultCode run_transfer(ResultCode (*driver)(), TransferView& view) {
    view.begin_transfer();
    last_result = com_open();
    if (last_result == Er_NOERROR) {
        last_result = timer_start();
        if (last_result == Er_NOERROR) {
            dispatch_pending();
            last_result = progress.abort_request != 0
                              ? static_cast<ResultCode>(progress.abort_request)
                              : driver();
            drain_wait();
        }
        com_close();
    }
    view.end_transfer();
    com_close();
    return report_result(last_result);
}
