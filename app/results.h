#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result_code.h"

struct ResultMessage {
    std::int16_t code;
    const char* message;
};

// The 22 rows, sorted by code.
std::span<const ResultMessage> result_table();

// The log line of a result: "Communication Normal End." or "%2d : %s.".
std::string result_line(ResultCode code);

// Writes the one line that ends a command and, after it, what is known of its causes;
// Er_NOMEMORY ends the program instead. Returns code.
ResultCode report_result(ResultCode code);
// The causes alone, for a command that ends without a result line (a cancelled question).
void report_causes(ResultCode code);
// The cause lines that the last report showed ("WHAT: CAUSE; HINT"), for the transfer log.
const std::vector<std::string>& reported_causes();
