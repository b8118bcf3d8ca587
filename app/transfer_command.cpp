#include "transfer_command.h"

#include "serial/dispatch.h"
#include "serial/port.h"
#include "serial/timer.h"
#include "serial/transfer_limit.h"

namespace {

// Lets the last bytes leave the transmit queue, which closing the port discards.
void drain_wait(TransferContext& ctx) {
    const auto per_tick = static_cast<std::uint16_t>(ctx.line.comm.baud_rate / 100);
    const auto ticks = static_cast<std::uint16_t>(20 / (per_tick == 0 ? 1 : per_tick) + 1);
    timer_set(ctx, ticks);
    while (ctx.timer.timer_expired == 0 &&
           dispatch_pending(ctx, {.what = WaitFor::timer}) != WaitEnd::gone) {
    }
    timer_stop(ctx);
}

// One dispatch first, so that an Abort pressed while the port opened is seen before a byte goes.
ResultCode drive(TransferContext& ctx, TransferDriver driver) {
    dispatch_pending(ctx);
    const ResultCode result = ctx.abort_request.asked() ? ctx.abort_request.result() : driver(ctx);
    drain_wait(ctx);
    return result;
}

}  // namespace

void run_transfer(TransferContext& ctx, TransferDriver driver, TransferView& view) {
    view.begin_transfer();
    start_transfer_limit(ctx);
    ctx.last_result = com_open(ctx);
    if (ctx.last_result == Er_NOERROR) {
        ctx.last_result = timer_start(ctx);
        if (ctx.last_result == Er_NOERROR) {
            ctx.last_result = drive(ctx, driver);
        }
        com_close(ctx);
    }
    stop_transfer_limit(ctx);
    view.end_transfer();
    com_close(ctx);
}

void run_on_open_port(TransferContext& ctx, TransferDriver driver) {
    start_transfer_limit(ctx);
    ctx.last_result = timer_start(ctx);
    if (ctx.last_result == Er_NOERROR) {
        ctx.last_result = drive(ctx, driver);
    }
    stop_transfer_limit(ctx);
}
