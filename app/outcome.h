#pragma once

#include <vector>

#include "base/cause.h"
#include "base/result_code.h"

// How a command ended: its result and what is known of why, the causes as its report shows them
// after the result line (a failure's, and the warnings). The command returns it; the front end
// reports it (results.h).
struct Outcome {
    ResultCode result = Er_NOERROR;
    std::vector<Cause> causes;
};
