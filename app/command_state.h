#pragma once

#include "base/result_code.h"

// The result of the running command, reported once at its end.
extern ResultCode last_result;
