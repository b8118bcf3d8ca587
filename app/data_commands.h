#pragma once

#include <optional>
#include <string>

#include "base/result_code.h"
#include "files/data_table.h"
#include "files/table_export.h"
#include "files/table_import.h"

// Data files as tables of their fields: out to CSV or JSON Lines, and in again from CSV. Each
// command reports a failure with its result line and a line that tells its cause, and returns
// the result; a Field Length question that was cancelled (Er_CANCEL) writes no line.

// The records of the data file at path, split by the field lengths a send of it would use:
// field_text (as the Field Length dialog takes it), else its ".FLD", else the question.
ResultCode load_data_file(const std::string& path, const std::optional<std::string>& field_text,
                          DataTable& table);

// The encoding of these commands names the terminals' code page, whose bytes are UTF-8 in CSV and
// JSON; empty, the bytes pass as they are.

// The table as text, whole, for a front end that writes it out itself.
ResultCode export_text(const DataTable& table, const ExportOptions& options,
                       const std::string& encoding, std::string& text);
// The table as text in the file at path, which is put in place only once it is whole.
ResultCode export_file(const DataTable& table, const ExportOptions& options,
                       const std::string& encoding, const std::string& path);

// Makes the data file at output from the CSV file at csv_path, with the field lengths of
// field_text, and its ".FLD" beside it, ready to send. On failure nothing is written.
ResultCode import_command(const std::string& csv_path, const std::string& output,
                          const std::string& field_text, const ImportOptions& options,
                          const std::string& encoding);
