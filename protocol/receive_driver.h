#pragma once

#include "shell/result_code.h"

// Receives one file over the open port into the place named by transfer.paths.
ResultCode upload();
