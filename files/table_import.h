#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result_code.h"
#include "code_page.h"
#include "csv.h"
#include "received_output.h"
#include "transfer_files.h"

struct FilesContext;

struct ImportOptions {
    std::vector<std::string> names;  // when given, the names the heading row must carry
    bool header = true;              // the first row names the fields and is no record
};

// The longest row that a record of the layout can take as CSV, its line end aside: every value
// quoted and each of its bytes a doubled quote or, from the code page, a character of 4 bytes in
// UTF-8, with the commas between. A heading row may be as long as names of NAME_BYTES each take.
std::size_t longest_csv_record(const FieldLayout& layout, bool code_page);
inline constexpr std::size_t NAME_BYTES = 255;
std::size_t longest_csv_heading(const FieldLayout& layout, bool code_page);

// The record that a row's values make, each value converted from UTF-8 to the code page when one
// is given and padded with blanks to the length of its field, for a data file stored in binary
// mode or not. 0, or Er_RECLEN (a value longer than its field) or Er_PARAM (a character the code
// page cannot hold, a byte that the file's text mode cannot keep), with the field (from 1) and why.
ResultCode record_of_values(const std::vector<std::string>& values, const FieldLayout& layout,
                            bool binary, const CodePage* code_page, std::string& record, int& field,
                            std::string& why);

// Where the records go, one at a time: 0 to go on, or the result that ends the reading.
using RecordSink = std::function<ResultCode(std::string_view record)>;

// Hands each record that the CSV text describes, one per row, to `take`, in order, reading only
// as much of the text as a row needs. 0, Er_FIELDNUM (a row with another number of values than
// there are fields), Er_RECLEN (a value longer than its field, or a row longer than any record
// could be), Er_PARAM (text that is no CSV, a character the code page cannot hold, a byte that the
// file's text mode cannot keep, a heading other than the names), Er_RECORDS (more records than a
// send takes) or Er_PATH (the text could not be read); cause then gives the line and column.
// What `take` returns ends the reading when it is not 0.
ResultCode read_csv_records(CsvInput& csv, const FieldLayout& layout, bool binary,
                            const ImportOptions& options, const CodePage* code_page,
                            const RecordSink& take, std::string& cause);

// The same of a text in memory, the records gathered.
ResultCode records_of_csv(std::string_view csv, const FieldLayout& layout, bool binary,
                          const ImportOptions& options, const CodePage* code_page,
                          std::vector<std::string>& records, std::string& cause);

// A data file made record by record and stored as a receive stores it: in the file that the
// transfer's given path names and in its mode, each record followed by the line end a send reads,
// with its ".FLD" beside it. Until finish() has succeeded the folder stays as it was.
class RecordFile {
  public:
    explicit RecordFile(FilesContext& ctx) : ctx_(ctx), output_(ctx) {}

    // 0, Er_DISKFULL or Er_PATH, with the cause noted where the system told it.
    ResultCode open();
    // Whether the file is written over the older one of its name, its folder taking no new file:
    // then a record that fails after the first has gone in costs the older file, so the records
    // are to be checked whole before the first is added.
    bool over_older() { return output_.file().in_place() != InPlace::no; }
    ResultCode add(std::string_view record);
    // Ends the file, describes it and puts both in place: 0, Er_DISKFULL or Er_PATH.
    ResultCode finish();

  private:
    FilesContext& ctx_;
    ReceivedOutput output_;
    std::int32_t count_ = 0;
};

// The records stored as one RecordFile.
ResultCode store_records(FilesContext& ctx, const std::vector<std::string>& records);
