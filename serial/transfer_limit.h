#pragma once

#include "clock.h"

struct LineContext;

// An opt-in bound on the time of one transfer (LineOptions::time_limit), for scripts and
// services: once it has passed, the transfer's stop request is asked for, so the transfer ends as
// an abort ends it (the terminal told, nothing half written). A terminal may otherwise keep a
// receive alive for as long as it likes, with an ENQ every few seconds.
struct TransferLimit {
    Millis deadline = -1;  // of the transfer that runs, -1 while none runs
    bool passed = false;   // the transfer ran into the bound
};

// From now on, when a bound is set.
void start_transfer_limit(LineContext& ctx);
void stop_transfer_limit(LineContext& ctx);
// Milliseconds until the deadline, 0 once it has passed, -1 without one.
Millis transfer_limit_due_in(LineContext& ctx);
// Asks for the stop, with the cause noted, the first time the deadline is found passed.
void enforce_transfer_limit(LineContext& ctx);
