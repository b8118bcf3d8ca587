#pragma once

#include "base/result_code.h"
#include "files/files_context.h"
#include "receive_buffer.h"
#include "send_state.h"

// One transfer: a send of one file, a receive, or one turn of the receive loop. The command makes
// it from what its front end chose (the front end as progress sink, the trace, the port and its
// line settings, text or binary, backups, time limit, the tests' seams) and passes it down; the
// drivers, the port, the timer and the files layer work on it and on nothing else, and the
// command takes the transfer's outcome from it when it ends. Each layer's part is its own
// (base/base_context.h, serial/line_context.h, files/files_context.h); a function takes the part
// of its layer, or less. Nothing outside the transfer's thread touches it, and nothing of it
// outlives the transfer but the open port that a receive loop hands on to its next turn.
struct TransferContext : FilesContext {
    SendState send_state;
    ReceiveSide receive;
    ResultCode last_result = Er_NOERROR;  // of the command that runs the transfer
};
