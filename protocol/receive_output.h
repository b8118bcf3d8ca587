#pragma once

#include <string>

#include "base/result_code.h"

// The output file of a receive lives under a temporary name until the receive has succeeded, so
// that a failed receive leaves the target directory as it was.

// Creates the output file for the final path given: 0, Er_DISKFULL when the device is full,
// else Er_PATH.
ResultCode create_output(const std::string& final_path);

// Removes the output file of a heading that is refused with NAK.
void discard_output();

// Ends the receive's output file, when one is open: puts it in place and describes it after a
// successful receive, removes it after a failed one. Returns the result that stands.
ResultCode close_output(ResultCode result);
