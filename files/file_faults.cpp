#include "file_faults.h"

#include <cerrno>

bool file_operation_fails(FileFaults* faults) {
    if (faults == nullptr || faults->fail_at == 0 || ++faults->counted != faults->fail_at) {
        return false;
    }
    errno = faults->error_number;
    return true;
}
