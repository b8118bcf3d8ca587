/*
 * Writes through the C library and flushes, so late write errors count too.
 */
#include <cstdio>

#include "standard_output.h"

bool write_standard_output(std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
           std::fflush(stdout) == 0;
}
