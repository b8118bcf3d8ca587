#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/result_code.h"

struct ResultMessage {
    std::int16_t code;
    const char* message;
};

// The 22 rows, sorted by code.
std::span<const ResultMessage> result_table();

// The log line of a result: "Communication Normal End." or "%2d : %s.".
std::string result_line(ResultCode code);

// Writes the one line that ends a command, and below a failure's line the cause noted for it;
// Er_NOMEMORY ends the program instead. Returns code.
ResultCode report_result(ResultCode code);
