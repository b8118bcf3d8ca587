#pragma once

#include <optional>
#include <string>

#include "database_store.h"
#include "files/data_table.h"
#include "files/table_export.h"
#include "files/table_import.h"
#include "outcome.h"
#include "transfer_options.h"

// Data files as tables of their fields: out to CSV or JSON Lines, and in again from CSV. Each
// command returns its outcome, a failure with the line that tells its cause, for the front end to
// report; a Field Length question that was cancelled (Er_CANCEL) has no cause to tell. The
// options give the front end (which asks the Field Length question) and the file's mode.

// The records of the data file at path, split by the field lengths a send of it would use:
// field_text (as the Field Length dialog takes it), else its ".FLD", else the question.
Outcome load_data_file(const TransferOptions& options, const std::string& path,
                       const std::optional<std::string>& field_text, DataTable& table);

// The encoding of these commands names the terminals' code page, whose bytes are UTF-8 in CSV and
// JSON; empty, the bytes pass as they are.

// The table as text, whole, for a front end that writes it out itself.
Outcome export_text(const DataTable& table, const ExportOptions& how, const std::string& encoding,
                    std::string& text);
// The table as text in the file at path, which is put in place only once it is whole.
Outcome export_file(const TransferOptions& options, const DataTable& table,
                    const ExportOptions& how, const std::string& encoding, const std::string& path);

// Makes the data file at output from the CSV file at csv_path, with the field lengths of
// field_text, and its ".FLD" beside it, ready to send. On failure nothing is written.
Outcome import_command(const TransferOptions& options, const std::string& csv_path,
                       const std::string& output, const std::string& field_text,
                       const ImportOptions& how, const std::string& encoding);

// The records of the data file at path (read into table) as rows of a table in a database, in one
// transaction, with the transfer's row in the transfers' table (database/record_tables.h): a
// table of another shape, a value that is no text, or a database that cannot be reached or refuses
// this user leaves it as it was, and the outcome tells why.
Outcome export_to_database(const std::string& path, const DataTable& table, const StorePlan& plan);

// Where the rows of a transfer come from.
struct DatabaseImport {
    DatabaseUrl url;
    std::string table;
    std::optional<std::string> transfer;  // its id; else the latest
    std::vector<std::string> names;       // when given, the field columns the table must have
    std::string encoding;                 // the terminals' code page; empty: bytes as they are
};

// Makes the data file at output, with the field lengths of field_text, and its ".FLD" from the
// rows of one transfer in the database, in the order of their records, with the refusals of a CSV
// import; the table's field columns must be as many as the fields. On failure nothing is written.
Outcome import_from_database(const TransferOptions& options, const DatabaseImport& from,
                             const std::string& output, const std::string& field_text);
