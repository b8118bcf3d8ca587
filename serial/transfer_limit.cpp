/*
 * Ends a transfer that runs too long by raising its abort request. start_transfer_limit turns the
 * configured length into a point on the clock, and enforce_transfer_limit has to be called again
 * and again during the transfer, since nothing here runs by itself.
 */
#include "transfer_limit.h"

#include <algorithm>
#include <cstdio>

#include "base/cause.h"
#include "base/transfer_progress.h"
#include "port.h"

TransferLimit transfer_limit;

namespace {

constexpr double MILLIS_PER_SECOND = 1000.0;

}  // namespace

void start_transfer_limit() {
    transfer_limit.passed = false;
    transfer_limit.deadline = transfer_limit.length < 0 ? -1 : clock_now() + transfer_limit.length;
}

void stop_transfer_limit() {
    transfer_limit.deadline = -1;
}

Millis transfer_limit_due_in() {
    if (transfer_limit.deadline < 0) {
        return -1;
    }
    // Clamped to 0, because a negative rest would read as "no deadline".
    return std::max<Millis>(0, transfer_limit.deadline - clock_now());
}

void enforce_transfer_limit() {
    // Once passed is set, further calls do nothing until the next start.
    if (transfer_limit.passed || transfer_limit_due_in() != 0) {
        return;
    }
    transfer_limit.passed = true;
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g s",
                  static_cast<double>(transfer_limit.length) / MILLIS_PER_SECOND);
    note_cause(port.device, std::string("the transfer reached its time limit of ") + limit,
               "give it more time, or see what keeps the terminal so long");
    // An abort of this transfer alone: nobody pressed anything, and a loop goes on.
    progress.abort_request = Er_ABORT;
}
