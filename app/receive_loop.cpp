#include "receive_loop.h"

#include <utility>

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
Awaited await_terminal(TransferContext& turn) {
    for (;;) {
        if (turn.abort_request.ends_command()) {
            return Awaited::stop;
        }
        if (com_gone(turn)) {
            return Awaited::gone;
        }
        if (port_look(turn) == 0) {
            dispatch_pending(turn);
            continue;
        }
        if (const std::int16_t byte = com_getc(turn); byte == ENQ) {
            com_put_back(turn, ENQ);
            return Awaited::enq;
        }
    }
}

// The outcome of a turn, reported and followed as a receive's.
ResultCode finish_turn(const TransferOptions& options, TransferRecord& record,
                       TransferContext& turn, ResultCode result) {
    complete_record(record, turn, result);
    report_result(record, *options.frontend);
    follow_transfer(options.after, record, *options.frontend, turn.abort_request);
    return result;
}

// A fresh context for the next turn, on the port that the last one leaves open.
void next_turn(TransferContext& turn, const TransferOptions& options) {
    PortState port = std::exchange(turn.port, PortState{});
    const DispatchState pacing = turn.dispatch;
    turn = make_context(options);
    turn.port = std::move(port);
    // A device that goes away is told anew by the turn that finds it so.
    turn.port.gone_noted = false;
    turn.dispatch = pacing;
}

}  // namespace

ResultCode receive_loop(const TransferOptions& options, const std::string& path,
                        TransferView& view) {
    TransferContext turn = make_context(options);
    TransferRecord record = begin_record("receive");
    if (const ResultCode result = prepare_receive(turn, path); result != Er_NOERROR) {
        return finish_turn(options, record, turn, result);
    }
    view.begin_transfer();
    ResultCode ended = com_open(turn);
    if (ended != Er_NOERROR) {
        finish_turn(options, record, turn, ended);
    }
    while (ended == Er_NOERROR) {
        next_turn(turn, options);
        const Awaited awaited = await_terminal(turn);
        if (awaited == Awaited::stop) {
            break;
        }
        record = begin_record("receive");
        if (awaited == Awaited::gone) {
            ended = finish_turn(options, record, turn, Er_PORT);
            break;
        }
        // A folder that has gone since would refuse every file that follows.
        if (const ResultCode result = prepare_receive(turn, path); result != Er_NOERROR) {
            ended = finish_turn(options, record, turn, result);
            break;
        }
        run_on_open_port(turn, upload);
        finish_turn(options, record, turn, turn.last_result);
        if (turn.abort_request.ends_command()) {
            break;
        }
    }
    com_close(turn);
    view.end_transfer();
    return ended;
}
