#pragma once

#include <string>
#include <vector>

#include "base/result_code.h"
#include "data_table.h"

enum class ExportFormat { csv, json_lines };

struct ExportOptions {
    ExportFormat format = ExportFormat::csv;
    std::vector<std::string> names;  // one per field; empty: Field1..FieldN
    bool trim = true;                // trailing blanks of every value left out
    bool header = true;              // CSV: a first row of the names
    std::string encoding;            // the terminals' code page; empty: the bytes as stored
};

// The whole table as CSV (CR LF line ends) or JSON Lines. 0, Er_FIELDNUM (the names do not match
// the fields), Er_OPTION (the system knows no such code page) or Er_PARAM (a byte the code page
// has no character for); cause then says which.
ResultCode table_text(const DataTable& table, const ExportOptions& options, std::string& text,
                      std::string& cause);
