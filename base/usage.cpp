#include "usage.h"

#include <cstdio>

std::string usage_line(std::string_view program, const Cause& cause) {
    return std::string(program) + ": " + cause_text(cause);
}

int usage_error(std::string_view program, const Cause& cause) {
    const std::string line = usage_line(program, cause);
    std::fprintf(stderr, "%s\n", line.c_str());
    return EXIT_USAGE;
}
