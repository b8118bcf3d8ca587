#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/result_code.h"
#include "dos_file.h"
#include "transfer_files.h"

struct FilesContext;

// The records of a data file as a send reads them, each split into its fields: what the table
// view shows and what export writes.
struct DataTable {
    FieldLayout layout;
    std::vector<std::string> records;  // each of layout.record_len bytes

    // The bytes of one field as stored, blanks included.
    std::string_view field(std::size_t record, int index) const;
};

// The bytes of a value without the blanks that pad it to its field.
std::string_view without_trailing_blanks(std::string_view value);

// Field1..FieldN: the names of the fields when none are given.
std::vector<std::string> default_field_names(int count);
// The names given, one per field, or the default ones when none are: 0, or Er_FIELDNUM with its
// cause when their number is not that of the fields.
ResultCode field_names(const std::vector<std::string>& given, int count,
                       std::vector<std::string>& names, std::string& cause);

// Reads every record of the file of the transfer's layout, opened in its mode, exactly as the send
// counts and reads them. 0, Er_PATH (unreadable, or the count aborted), Er_RECORDS
// (more than a send takes), or Er_RECLEN (a binary record not followed by CR LF); on failure
// table.records holds the records read before it.
ResultCode read_data_table(FilesContext& ctx, DosFile& file, DataTable& table);
