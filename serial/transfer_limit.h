#pragma once

#include "clock.h"

// An opt-in bound on the time of one transfer, for scripts and services: once it has passed,
// every wait sees the Abort button pressed, so the transfer ends as an abort ends it (the
// terminal told, nothing half written). A terminal may otherwise keep a receive alive for as long
// as it likes, with an ENQ every few seconds.
struct TransferLimit {
    Millis length = -1;    // the bound, -1 for none; the command line sets it
    Millis deadline = -1;  // of the transfer that runs, -1 while none runs
    bool passed = false;   // the running or the last transfer ran into the bound
};
extern TransferLimit transfer_limit;

// From now on, when a bound is set.
void start_transfer_limit();
void stop_transfer_limit();
// Milliseconds until the deadline, 0 once it has passed, -1 without one.
Millis transfer_limit_due_in();
// Presses Abort, with the cause noted, the first time the deadline is found passed.
void enforce_transfer_limit();
