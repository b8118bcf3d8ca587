#include "receive_loop.h"

#include "base/transfer_progress.h"
#include "protocol/frames.h"
#include "protocol/receive_driver.h"
#include "results.h"
#include "serial/dispatch.h"
#include "serial/port.h"
#include "transfer_command.h"

namespace {

enum class Awaited { enq, stop, gone };

// Until a terminal's ENQ, asleep. The bytes before it are those that the receive's first state
// would pass over; the ENQ is left for that state.
Awaited await_terminal() {
    for (;;) {
        if (progress.pressed) {
            return Awaited::stop;
        }
        if (com_gone()) {
            return Awaited::gone;
        }
        if (com_pending() == 0) {
            dispatch_pending();
            continue;
        }
        if (const std::int16_t byte = com_getc(); byte == ENQ) {
            com_put_back(ENQ);
            return Awaited::enq;
        }
    }
}

// A result that ends the loop, reported and followed as a receive's.
ResultCode end_with(ResultCode result, TransferRecord& record, const AfterTransfer& after) {
    report_result(result);
    follow_transfer(after, record, result);
    return result;
}

}  // namespace

ResultCode receive_loop(const std::string& path, TransferView& view, const AfterTransfer& after) {
    TransferRecord record = begin_record("receive");
    if (const ResultCode result = prepare_receive(path); result != Er_NOERROR) {
        return end_with(result, record, after);
    }
    view.begin_transfer();
    ResultCode ended = com_open();
    if (ended != Er_NOERROR) {
        end_with(ended, record, after);
    }
    while (ended == Er_NOERROR) {
        reset_command_state();
        const Awaited awaited = await_terminal();
        if (awaited == Awaited::stop) {
            break;
        }
        record = begin_record("receive");
        if (awaited == Awaited::gone) {
            ended = end_with(Er_PORT, record, after);
            break;
        }
        // A folder that has gone since would refuse every file that follows.
        if (const ResultCode result = prepare_receive(path); result != Er_NOERROR) {
            ended = end_with(result, record, after);
            break;
        }
        follow_transfer(after, record, run_on_open_port(upload));
        if (progress.pressed) {
            break;
        }
    }
    com_close();
    view.end_transfer();
    return ended;
}
