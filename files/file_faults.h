#pragma once

// The seam through which the tests and the fuzzer make one file operation fail as the system
// would, to show that every failure leaves the folder as it was. The operations that create or
// change a file count: create, open for writing, write, flush, sync, close, truncate, rename,
// and giving a file its attributes. Removals do not: a removal that fails is no fault
// the program could answer, and the next receive into the folder clears what it left.
struct FileFaults {
    long fail_at = 0;  // the operation, counted from 1, that fails; 0: none
    long counted = 0;
    int error_number = 0;  // errno of the failure
};

// Counts one operation against the faults (nullptr: none); true, with errno set, when it is the
// one that fails.
bool file_operation_fails(FileFaults* faults);
