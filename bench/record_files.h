#pragma once

// Files of fixed-length records as terminals keep them: lines of printable text ending in CR LF.
#include <string>

inline constexpr int DATA_RECORD_LEN = 254;
inline constexpr int PROGRAM_RECORD_LEN = 128;

// Writes `records` lines of `record_len` characters; false when the file cannot be written.
bool write_record_file(const std::string& path, int records, int record_len);
// Whether both files exist and hold the same bytes.
bool same_contents(const std::string& a, const std::string& b);
