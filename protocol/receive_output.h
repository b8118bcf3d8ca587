#pragma once

#include "base/result_code.h"
#include "files/transfer_files.h"

struct TransferContext;

// The output of a receive stays aside until the receive has succeeded, so that a failed receive
// leaves the target folder as it was.

// Prepares the output file for the joined paths and, when the kind asks for one, its
// description: 0, Er_DISKFULL when the device is full, else Er_PATH.
ResultCode create_output(TransferContext& ctx, const TransferPaths& paths);

// Removes the output of a heading that is refused with NAK.
void discard_output(TransferContext& ctx);

// Ends the receive's output, when there is one: puts it in place and describes it after a
// successful receive, removes it after a failed one. Returns the result that stands.
ResultCode close_output(TransferContext& ctx, ResultCode result);
