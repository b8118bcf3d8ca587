#pragma once

#include "cause.h"
#include "frontend.h"
#include "stop_request.h"
#include "transfer_progress.h"

// The lowest part of a transfer's context (the whole is TransferContext, protocol/): what the
// transfer tells as it runs and what stops it. The command that makes the context sets the front
// end and the trace; the layers above add the line, the files and the protocol's state, and every
// function that works on the transfer takes its context, or the part that it uses.
struct BaseContext {
    Frontend* frontend = &quiet_frontend();  // the progress sink: log, causes, counter, waits
    bool tracing = false;                    // every protocol step written to the log

    Causes causes;
    TransferProgress progress;
    StopRequest abort_request;
};
