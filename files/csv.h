#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos_file.h"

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
    bool too_long = false;  // the row ran past the bound it was read with
};

// Where CSV text comes from, a piece at a time, so that a file of any size is read in little
// memory.
class CsvInput {
  public:
    virtual ~CsvInput() = default;
    // The next piece, valid until the next call; empty at the end of the text, or when it cannot
    // be read, which failed() then tells.
    virtual std::string_view more() = 0;
    virtual bool failed() const { return false; }
};

// A text in memory, as one piece.
class CsvText : public CsvInput {
  public:
    explicit CsvText(std::string_view text) : text_(text) {}
    std::string_view more() override { return std::exchange(text_, {}); }

  private:
    std::string_view text_;
};

// A file open to read in binary mode, from where it stands.
class CsvFile : public CsvInput {
  public:
    explicit CsvFile(DosFile& file) : file_(file) {}
    std::string_view more() override;
    bool failed() const override { return file_.error(); }

  private:
    DosFile& file_;
    char piece_[64 * 1024];
};

// Reads the rows of a text one at a time. A row ends with CR LF, LF or the end of the text; a
// quoted value may hold both and runs to its closing quote, which must be followed by a comma or
// the row's end. A text that ends with a line end has no empty row after it. Only the row being
// read is held, and no more of it than the bound that it is read with.
class CsvReader {
  public:
    explicit CsvReader(std::string_view text) : text_(text), input_(text_) {}
    explicit CsvReader(CsvInput& input) : text_({}), input_(input) {}
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // Steps over a byte order mark of UTF-8 at the start of the text, if there is one.
    void skip_utf8_mark();
    // The bytes a row may have from now on, its line end aside: one more is a fault (too_long) as
    // soon as it is read.
    void limit_rows(std::size_t bytes) { longest_ = bytes; }

    // The next row; false at the end of the text, or at a fault, which fault() then gives.
    bool next(CsvRow& row);
    const std::optional<CsvFault>& fault() const { return fault_; }

  private:
    // The next byte, or -1 at the end of the text; skip() steps over it.
    int peek();
    void skip();
    // Counts a byte of the row: false, with the fault, past its bound.
    bool count(int column);
    bool quoted_value(std::string& value, int column);
    bool plain_value(std::string& value, int column);
    // After a value: the row's end (true, with `ended` set), or a comma (true).
    bool after_value(bool& ended, int column);

    CsvText text_;
    CsvInput& input_;
    std::string_view piece_;
    std::size_t pos_ = 0;
    std::string put_back_;  // bytes read ahead, served before the rest of the piece
    bool at_end_ = false;
    int line_ = 1;
    int row_line_ = 1;
    bool line_ended_ = false;  // a plain value stepped over its row's line end
    std::size_t row_bytes_ = 0;
    std::size_t longest_ = std::numeric_limits<std::size_t>::max();
    std::optional<CsvFault> fault_;
};
