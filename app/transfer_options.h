#pragma once

#include "after_transfer.h"
#include "base/frontend.h"
#include "files/files_context.h"
#include "loop_status.h"
#include "protocol/transfer_context.h"
#include "serial/line_context.h"
#include "settings/program_settings.h"

// What a front end chose for the transfers of a command: the command makes each transfer's
// context from it.
struct TransferOptions {
    Frontend* frontend = &quiet_frontend();  // the progress sink
    bool tracing = false;
    LineOptions line;
    FileOptions files;
    AfterTransfer after;                  // the transfer log and the program run after each receive
    LoopWatcher* loop_watcher = nullptr;  // told what a receive loop does; none for no one
};

// Takes the settings' part of them: the ports and the line, text or binary, the trace.
void take_settings(TransferOptions& options, const ProgramSettings& values);

// The context of one transfer with these options, fresh.
TransferContext make_context(const TransferOptions& options);
