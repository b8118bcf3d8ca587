#pragma once

#include <string>

#include "base/frontend.h"
#include "base/stop_request.h"
#include "database_store.h"
#include "transfer_record.h"

// What the command line asks for after each transfer.
struct AfterTransfer {
    std::string log_path;  // the transfer log (transfer_log.h); empty for none
    std::string program;   // run after each successful receive; empty for none
    // Where the receive loop stores its data files (--store); none: nowhere.
    std::optional<StorePlan> store;
};

// The exit status given a program that could not be started, as a shell gives it.
inline constexpr int PROGRAM_NOT_STARTED = 127;

// After the record's transfer has reported its result: after a successful receive the program
// runs, with the stored file's path as its one argument and OSTREL_FILE, OSTREL_FLD (empty for a
// program file), OSTREL_PORT and OSTREL_RECORDS in its environment, and OSTREL_STORED (the
// record's `stored`) after a store was tried, and its exit status is told
// after the result line (a stop asked for meanwhile is passed on to it, and goes into `stop`).
// Then the record goes into the log.
void follow_transfer(const AfterTransfer& after, TransferRecord& record, Frontend& frontend,
                     StopRequest& stop);
