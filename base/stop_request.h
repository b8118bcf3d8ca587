#pragma once

#include <cstdint>

#include "result_code.h"

// Why a transfer is to end before its time.
enum class StopReason : std::uint8_t {
    none,
    abort,       // the Abort button
    signal,      // Ctrl-C, or a request of the system to end the program (SIGTERM, SIGHUP)
    time_limit,  // the transfer ran into the bound it was given
};

// The one place that says whether the transfer is to stop. The transfer holds it; the front end
// (Abort, a signal) and the time limit ask for it, each saying why, and the transfer's waits look
// at it. Once asked, it stays asked until the transfer ends.
struct StopRequest {
    StopReason reason = StopReason::none;

    // A stop that a person or the system asked for outranks the time limit: it ends more than
    // the one transfer.
    void ask(StopReason why) {
        if (reason == StopReason::none || why != StopReason::time_limit) {
            reason = why;
        }
    }
    bool asked() const { return reason != StopReason::none; }
    // What a wait that sees it ends its transfer with: Er_ABORT once asked, else 0.
    ResultCode result() const { return asked() ? Er_ABORT : Er_NOERROR; }
    // Whether a command that goes on from one transfer to the next must end too.
    bool ends_command() const {
        return reason == StopReason::abort || reason == StopReason::signal;
    }
};
