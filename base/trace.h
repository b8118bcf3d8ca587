#pragma once

#include <cstdio>

#include "base_context.h"
#include "log.h"

// A trace line: formatted and logged only when the transfer traces, the test before any
// formatting.
template <typename... Args>
void trace(BaseContext& ctx, const char* format, Args... args) {
    if (!ctx.tracing) {
        return;
    }
    if constexpr (sizeof...(Args) == 0) {
        log_append(ctx, format);
    } else {
        char line[160];
        std::snprintf(line, sizeof line, format, args...);
        log_append(ctx, line);
    }
}
