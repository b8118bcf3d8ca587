#include <unistd.h>

#include "captured_errors.h"

bool open_error_pipe(int (&ends)[2]) {
    return pipe(ends) == 0;
}
