#pragma once

#include "base/result_code.h"

// Sends the file named by transfer (paths, kind, layout) over the open port.
ResultCode download();
