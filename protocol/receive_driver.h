#pragma once

#include "base/result_code.h"

struct TransferContext;

// Receives one file over the transfer's open port into the place named by its paths.
ResultCode upload(TransferContext& ctx);
