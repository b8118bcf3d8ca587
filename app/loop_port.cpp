#include "loop_port.h"

#include "protocol/frames.h"
#include "protocol/transfer_context.h"
#include "serial/port.h"
#include "transfer_log.h"

namespace {

// udev sets a new node's group and mode a moment after making it: a refusal is told only when it
// lasts.
constexpr Millis DENIED_TOLD_AFTER_MS = 2000;
constexpr const char* WAITING = "waiting for it under this name";

bool waited_for(PortFault fault) {
    return fault == PortFault::missing || fault == PortFault::denied || fault == PortFault::busy ||
           fault == PortFault::other;
}

}  // namespace

void LoopPort::tell(TransferContext& turn, const char* event, ResultCode result,
                    const Cause& cause) {
    turn.frontend->cause_line(cause_text(cause));
    TransferRecord record = begin_record("receive");
    record.event = event;
    record.port = turn.line.chosen_device();
    record.result = result;
    record.causes = {cause};
    if (!options_.after.log_path.empty()) {
        append_transfer_log(options_.after.log_path, record, *turn.frontend);
    }
}

void LoopPort::absent(TransferContext& turn, PortFault fault) {
    std::vector<Cause> causes = turn.causes.take(true);
    const Cause noted = causes.empty() ? Cause{turn.port.device, "not there", {}} : causes.front();
    const Millis now = turn.line.clock->now();
    if (fault != PortFault::denied) {
        denied_since_ = -1;
    } else if (denied_since_ < 0) {
        denied_since_ = now;
    }
    const bool news =
        told_fault_ != fault || (fault != PortFault::missing && told_cause_ != noted.cause);
    const bool lasting = fault != PortFault::denied || now - denied_since_ >= DENIED_TOLD_AFTER_MS;
    if (!news || !lasting) {
        return;
    }
    told_fault_ = fault;
    told_cause_ = noted.cause;
    std::string hint = WAITING;
    if (!noted.hint.empty()) {
        hint = noted.hint + "; " + hint;
    }
    tell(turn, "device_awaited", Er_PORT, {noted.what, noted.cause, hint});
    watch_.device(DeviceState::awaited, noted.cause);
}

bool LoopPort::other_device(TransferContext& turn, const std::string& identity) {
    if (identity.empty() || identity_.empty() || identity == identity_) {
        return false;
    }
    com_close(turn);
    const std::string cause = "another device is there: " + identity + ", not " + identity_;
    if (told_cause_ != cause) {
        told_fault_ = PortFault::busy;
        told_cause_ = cause;
        tell(turn, "device_other", Er_PORT,
             {turn.port.device, cause,
              "nothing is received from it; waiting for the device first served (a by-path name "
              "follows the socket instead)"});
        watch_.device(DeviceState::other, identity);
    }
    return true;
}

LoopPort::Settled LoopPort::settle(TransferContext& turn) {
    Clock& clock = *turn.line.clock;
    const Millis due = clock.now() + SETTLE_MS;
    for (;;) {
        // A server's words before it hangs up are no terminal's: they are passed over, as the
        // wait for a terminal would pass them over; what is here, then the clock and the world
        // again, however fast they come.
        for (std::uint16_t pending = com_pending(turn); pending > 0; --pending) {
            if (com_getc(turn) == ENQ) {
                com_put_back(turn, ENQ);
                return Settled::stays;
            }
        }
        if (com_gone(turn)) {
            return Settled::went;
        }
        const Millis left = due - clock.now();
        if (left <= 0) {
            return Settled::stays;
        }
        const Millis sleep = com_pending(turn) > 0 ? 0 : left;
        if (const StopReason stop = turn.frontend->pump(sleep, com_wait_fd(turn));
            stop != StopReason::none) {
            turn.abort_request.ask(stop);
            return Settled::stopped;
        }
    }
}

LoopPort::Opened LoopPort::open(TransferContext& turn) {
    for (;;) {
        // What the port tells of its settings (a raw TCP port cannot take them) is the same at
        // every open: told at the first.
        turn.line.settings_notices = options_.line.settings_notices && !settings_told_;
        const ResultCode opened = com_open(turn);
        PortFault fault = turn.port.open_fault;
        if (opened == Er_NOERROR) {
            settings_told_ = true;
            const std::string identity = com_identity(turn);
            if (other_device(turn, identity)) {
                fault = PortFault::busy;
            } else {
                const Settled settled = waited_ ? settle(turn) : Settled::stays;
                if (settled == Settled::stopped) {
                    return Opened::stopped;
                }
                if (settled == Settled::stays) {
                    back(turn, identity);
                    return Opened::open;
                }
                // Gone as soon as it opened: as good as not there, and told only as news.
                com_close(turn);
                fault = PortFault::missing;
                absent(turn, fault);
            }
        } else if (opened != Er_PORT || !waited_for(fault) || !com_may_return(turn)) {
            turn.last_result = opened;
            return Opened::failed;
        } else {
            absent(turn, fault);
        }
        waited_ = true;
        if (port_return_.await_next_try(turn, fault, between_) != StopReason::none) {
            return Opened::stopped;
        }
    }
}

void LoopPort::back(TransferContext& turn, const std::string& identity) {
    if (identity_.empty()) {
        identity_ = identity;
    }
    port_return_.opened();
    if (waited_) {
        tell(turn, "device_back", Er_NOERROR,
             {turn.port.device, "the device is there again", "receiving from it"});
    }
    waited_ = false;
    told_fault_.reset();
    told_cause_.clear();
    watch_.device(DeviceState::present, identity);
}

bool LoopPort::went(TransferContext& turn) {
    std::vector<Cause> causes = turn.causes.take(true);
    com_close(turn);
    if (!com_may_return(turn)) {
        // The loop ends with the device, as a receive would: its cause stays for the report.
        for (const Cause& cause : causes) {
            turn.causes.note(cause.what, cause.cause, cause.hint);
        }
        return false;
    }
    const Cause why =
        causes.empty() ? Cause{turn.port.device, "the device went away", {}} : causes.front();
    tell(turn, "device_gone", Er_PORT, {why.what, why.cause, WAITING});
    waited_ = true;
    told_fault_ = PortFault::missing;
    told_cause_.clear();
    watch_.device(DeviceState::gone, why.cause);
    return true;
}
