/*
 * Counts operations while fail_at is set, and fails just the one whose number matches.
 */
#include "file_faults.h"

#include <cerrno>

FileFaults file_faults;

bool file_operation_fails() {
    if (file_faults.fail_at == 0 || ++file_faults.counted != file_faults.fail_at) {
        return false;
    }
    errno = file_faults.error_number;
    return true;
}
