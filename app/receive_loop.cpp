#include "receive_loop.h"

#include <optional>
#include <utility>

#include "files/temporary_names.h"
#include "loop_port.h"
#include "loop_store.h"
#include "loop_watch.h"
#include "protocol/frames.h"
#include "protocol/receive_driver.h"
#include "results.h"
#include "serial/dispatch.h"
#include "serial/port.h"
#include "transfer_command.h"
#include "transfer_log.h"

namespace {

enum class Awaited { enq, stop, gone };

// Until a terminal's ENQ, asleep; meanwhile what a store in another process told is followed.
// The bytes before the ENQ are those that the receive's first state would pass over; the ENQ is
// left for that state.
Awaited await_terminal(TransferContext& turn, const TransferOptions& options, LoopStore* store) {
    for (;;) {
        if (store != nullptr) {
            follow_stored(options, *store, turn.abort_request);
        }
        if (turn.abort_request.ends_command()) {
            return Awaited::stop;
        }
        if (com_gone(turn)) {
            return Awaited::gone;
        }
        if (port_look(turn) == 0) {
            dispatch_pending(turn, {.most_ms = store != nullptr ? store->look_again_in() : -1});
            continue;
        }
        if (const std::int16_t byte = com_getc(turn); byte == ENQ) {
            com_put_back(turn, ENQ);
            return Awaited::enq;
        }
    }
}

// The outcome of a turn, reported and followed as a receive's; one whose pair went into the
// spool is followed once its store was tried.
ResultCode finish_turn(const TransferOptions& options, TransferRecord& record,
                       TransferContext& turn, ResultCode result, LoopStore* store = nullptr) {
    complete_record(record, turn, result);
    report_result(record, *options.frontend);
    if (store != nullptr && !record.transfer_id.empty()) {
        store->add(record);
    } else {
        follow_transfer(options.after, record, *options.frontend, turn.abort_request);
    }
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

ResultCode receive_loop(const TransferOptions& given, const std::string& path, TransferView& view) {
    LoopWatch watch(*given.frontend, given.loop_watcher);
    TransferOptions options = given;
    options.frontend = &watch.frontend();
    std::optional<LoopStore> store;
    if (options.after.store) {
        options.files.spool.folder = spool_folder_of(directory_of(path));
        store.emplace(*options.after.store, options.files.spool.folder, *options.line.clock);
    }
    LoopStore* const storing = store ? &*store : nullptr;
    TransferContext turn = make_context(options);
    TransferRecord record = begin_record("receive");
    if (const ResultCode result = prepare_receive(turn, path); result != Er_NOERROR) {
        return finish_turn(options, record, turn, result);
    }
    view.begin_transfer();
    watch.started(turn.line.chosen_device());
    // While the device is waited for, what the store tells is followed as in the wait for a
    // terminal: the log line and the program of a file received before it went.
    BetweenSleeps follow_store;
    if (store) {
        follow_store = [&] {
            follow_stored(options, *store, turn.abort_request);
            return store->look_again_in();
        };
    }
    LoopPort port(options, watch, follow_store);
    LoopPort::Opened opened = port.open(turn);
    ResultCode ended = Er_NOERROR;
    if (opened == LoopPort::Opened::failed) {
        ended = finish_turn(options, record, turn, turn.last_result);
    }
    while (opened == LoopPort::Opened::open) {
        next_turn(turn, options);
        const Awaited awaited = await_terminal(turn, options, storing);
        if (awaited == Awaited::stop) {
            break;
        }
        record = begin_record("receive");
        if (awaited == Awaited::gone) {
            if (!port.went(turn)) {
                ended = finish_turn(options, record, turn, Er_PORT);
                break;
            }
            opened = port.open(turn);
            if (opened == LoopPort::Opened::failed) {
                ended = finish_turn(options, record, turn, turn.last_result);
            }
            continue;
        }
        // A folder that has gone since would refuse every file that follows.
        if (const ResultCode result = prepare_receive(turn, path); result != Er_NOERROR) {
            ended = finish_turn(options, record, turn, result);
            break;
        }
        turn.files.spool.port = turn.line.chosen_device();
        turn.files.spool.time = iso_local_time(record.began);
        watch.receiving(turn);
        run_on_open_port(turn, upload);
        finish_turn(options, record, turn, turn.last_result, storing);
        watch.received(record);
        if (turn.abort_request.ends_command()) {
            break;
        }
    }
    if (ended == Er_NOERROR) {
        watch.stopping();
    }
    com_close(turn);
    if (store) {
        follow_left(options, *store, turn.abort_request);
    }
    view.end_transfer();
    return ended;
}
