#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "standard_output.h"

bool write_standard_output(std::string_view bytes) {
    // The C library's standard output starts in text mode, which would write CR LF as CR CR LF.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
           std::fflush(stdout) == 0;
}
