#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/frontend.h"
#include "base/result_code.h"
#include "outcome.h"

struct ResultMessage {
    std::int16_t code;
    const char* message;
};

// The 22 rows, sorted by code.
std::span<const ResultMessage> result_table();

// The log line of a result: "Communication Normal End." or "%2d : %s.".
std::string result_line(ResultCode code);
// The result whose log line this is; nullopt for any other line (a trace line).
std::optional<ResultCode> result_of_line(std::string_view line);

// Writes the one line that ends a command through the front end and, after it, each of its causes
// ("WHAT: CAUSE; HINT"); a command cancelled at a question (Er_CANCEL) writes its causes alone,
// and Er_NOMEMORY ends the program instead. Returns the result.
ResultCode report_result(const Outcome& outcome, Frontend& frontend);
