#pragma once

#include "base/result_code.h"

struct TransferContext;

// Sends the file named by the transfer (paths, kind, layout) over its open port.
ResultCode download(TransferContext& ctx);
