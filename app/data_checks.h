#pragma once

#include <string>

#include "base/result_code.h"

// What the data commands share: the checks of the data file's name and field lengths, and the
// report of a failure.

// The result line of a failure, and the line that tells its cause.
ResultCode report_data_failure(ResultCode code, const std::string& cause);

// Names the file as the Send command does (transfer.paths, file_kind) and takes only a data
// file: 0, or Er_FILENAME with its cause.
ResultCode name_data_file(const std::string& path, std::string& cause);

// The cause of field lengths refused: Er_FIELDLEN, Er_FIELDNUM or Er_OPTION for the text,
// Er_RECLEN for their sum.
std::string field_lengths_cause(ResultCode result, const std::string& text);

// The cause of a failure to write a file.
std::string cannot_write(const std::string& path);
