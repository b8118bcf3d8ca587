#include "transfer_command.h"

#include "base/cause.h"
#include "base/transfer_progress.h"
#include "command_state.h"
#include "files/transfer_files.h"
#include "results.h"
#include "serial/dispatch.h"
#include "serial/port.h"
#include "serial/timer.h"
#include "serial/transfer_limit.h"
#include "settings/settings.h"

ResultCode last_result = Er_NOERROR;

void reset_command_state() {
    // The program-wide state of every subsystem a command reads, whole; the drivers reset their
    // own when they start.
    last_result = Er_NOERROR;
    causes = CauseState{};
    progress = TransferProgress{};
    // A device that went away is told anew by the command that finds it so.
    port.gone_noted = false;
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

// One dispatch first, so that an Abort pressed while the port opened is seen before a byte goes.
ResultCode drive(ResultCode (*driver)()) {
    dispatch_pending();
    const ResultCode result =
        progress.abort_request != 0 ? static_cast<ResultCode>(progress.abort_request) : driver();
    drain_wait();
    return result;
}

}  // namespace

ResultCode run_transfer(ResultCode (*driver)(), TransferView& view) {
    view.begin_transfer();
    start_transfer_limit();
    last_result = com_open();
    if (last_result == Er_NOERROR) {
        last_result = timer_start();
        if (last_result == Er_NOERROR) {
            last_result = drive(driver);
        }
        com_close();
    }
    stop_transfer_limit();
    view.end_transfer();
    com_close();
    return report_result(last_result);
}

ResultCode run_on_open_port(ResultCode (*driver)()) {
    start_transfer_limit();
    last_result = timer_start();
    if (last_result == Er_NOERROR) {
        last_result = drive(driver);
    }
    stop_transfer_limit();
    return report_result(last_result);
}
