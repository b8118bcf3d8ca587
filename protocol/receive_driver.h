#pragma once

#include "base/result_code.h"

// Receives one file over the open port into the place named by transfer.paths.
ResultCode upload();
