#include <fcntl.h>
#include <io.h>

#include "captured_errors.h"

namespace {

// The writer never waits for a reader that only reads once the writing is done.
constexpr unsigned PIPE_BYTES = 64 * 1024;

}  // namespace

bool open_error_pipe(int (&ends)[2]) {
    return _pipe(ends, PIPE_BYTES, _O_BINARY) == 0;
}
