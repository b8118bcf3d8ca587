#pragma once

#include <string>
#include <vector>

#include "base/result_code.h"
#include "code_page.h"
#include "data_table.h"

enum class ExportFormat { csv, json_lines };

struct ExportOptions {
    ExportFormat format = ExportFormat::csv;
    std::vector<std::string> names;  // one per field; empty: Field1..FieldN
    bool trim = true;                // trailing blanks of every value left out
    bool header = true;              // CSV: a first row of the names
};

// The whole table as CSV (CR LF line ends) or JSON Lines, its values converted from the code page
// to UTF-8 when one is given. JSON Lines is text, so its values keep to the rule of value_text.h.
// 0, Er_FIELDNUM (the names do not match the fields) or Er_PARAM (a byte the code page has no
// character for; in JSON Lines also bytes that are no UTF-8, or NUL); cause then says which.
ResultCode table_text(const DataTable& table, const ExportOptions& options,
                      const CodePage* code_page, std::string& text, std::string& cause);
