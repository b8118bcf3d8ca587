#pragma once

#include "base/result_code.h"
#include "send_state.h"

struct TransferContext;

// One state operation: takes the result so far, sets send_state.ds to the next state and returns
// the new result.
using SendStateOperation = ResultCode (*)(TransferContext& ctx, ResultCode er);

// Indexed by SendStateIndex from DS1 to DE; DQ has no operation and ends the loop.
extern const SendStateOperation send_states[DQ];
