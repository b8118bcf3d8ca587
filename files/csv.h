#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated values as RFC 4180 has them: records ended by CR LF, values separated by
// commas, a value in double quotes (a quote in it doubled) when it holds a comma, a quote, CR or
// LF.

// Appends one record. A record of a single empty value is written as "", so that it is no blank
// line.
void append_csv_row(std::string& out, const std::vector<std::string_view>& values);

struct CsvRow {
    std::vector<std::string> values;
    int line = 0;  // where the row begins, from 1
};

struct CsvFault {
    int line = 0;
    int column = 0;  // the value's position in its row, from 1
    std::string what;
};

// Reads the rows of a text one at a time. A row ends with CR LF, LF or the end of the text; a
// quoted value may hold both and runs to its closing quote, which must be followed by a comma or
// the row's end. A text that ends with a line end has no empty row after it.
class CsvReader {
  public:
    explicit CsvReader(std::string_view text) : text_(text) {}

    // The next row; false at the end of the text, or at a fault, which fault() then gives.
    bool next(CsvRow& row);
    const std::optional<CsvFault>& fault() const { return fault_; }

  private:
    bool quoted_value(std::string& value, int column);
    void plain_value(std::string& value);
    // Steps over a line end at the position: CR LF or LF.
    bool take_line_end();

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::optional<CsvFault> fault_;
};
