#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result_code.h"
#include "code_page.h"
#include "transfer_files.h"

struct FilesContext;

struct ImportOptions {
    std::vector<std::string> names;  // when given, the names the heading row must carry
    bool header = true;              // the first row names the fields and is no record
};

// The records that CSV text describes, one per row, each value converted from UTF-8 to the code
// page when one is given and padded with blanks to the length of its field, for a data file
// stored in binary mode or not. 0, Er_FIELDNUM (a row
// with another number of values than there are fields), Er_RECLEN (a value longer than its
// field), Er_PARAM (text that is no CSV, a character the code page cannot hold, a byte that the
// file's text mode cannot keep, a heading other than the names) or Er_RECORDS (more records than
// a send takes); cause then gives the line and column.
ResultCode records_of_csv(std::string_view csv, const FieldLayout& layout, bool binary,
                          const ImportOptions& options, const CodePage* code_page,
                          std::vector<std::string>& records, std::string& cause);

// Stores the records as a receive does, in the file that the transfer's given path names and in
// its mode, each followed by the line end a send reads, and writes its ".FLD" beside it. Until it
// has succeeded the directory stays as it was. 0, Er_DISKFULL or Er_PATH.
ResultCode store_records(FilesContext& ctx, const std::vector<std::string>& records);
