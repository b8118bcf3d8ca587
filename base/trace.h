#pragma once

#include <cstdio>

#include "log.h"
#include "settings/settings.h"

// A trace line: formatted and logged only at trace level 2, the test before any formatting.
template <typename... Args>
void trace(const char* format, Args... args) {
    if (!tracing()) {
        return;
    }
    char line[160];
    if constexpr (sizeof...(Args) == 0) {
        log_append(format);
    } else {
        std::snprintf(line, sizeof line, format, args...);
        log_append(line);
    }
}
