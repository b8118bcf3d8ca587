#pragma once

#include <string>
#include <string_view>
#include <vector>

// The names of tables and columns as records take them into a database: in lower case (letters of
// ASCII; others as they are), and always quoted in a statement, so that a name that a terminal's
// file or the user gives can only ever name, never say anything else.

// The two columns that every table of records begins with: the transfer a row came with, and the
// row's place in its file (from 1).
inline constexpr const char* TRANSFER_COLUMN = "transfer_id";
inline constexpr const char* RECORD_COLUMN = "record";
// The table of the transfers themselves, one row each.
inline constexpr const char* TRANSFERS_TABLE = "ostrel_transfers";
// PostgreSQL cuts longer names short without a word, which would name another table or column.
inline constexpr std::size_t MAX_NAME_BYTES = 63;

std::string lower_case(std::string_view name);

// Whether a name may be used: not empty, at most MAX_NAME_BYTES, UTF-8 without control
// characters. false, with why, otherwise.
bool check_name(std::string_view name, std::string& why);

// The name as an identifier in a statement: in double quotes, a double quote in it doubled.
std::string quote_identifier(std::string_view name);

// The table of a data file's records: its base name in lower case (stock for STOCK.DAT).
std::string table_of_file(std::string_view base_name);

// The field columns of the given names: each in lower case. false, with why, when one is no name,
// is given twice, or is that of a column every table begins with.
bool column_names(const std::vector<std::string>& names, std::vector<std::string>& columns,
                  std::string& why);
// field1..fieldN: the field columns when no names are given.
std::vector<std::string> default_columns(int count);

// A table name given by the user: false, with why, when it is no name or the transfers' own.
bool check_table_name(std::string_view name, std::string& why);

// "a, b, c", for a cause that shows a list of columns.
std::string joined_names(const std::vector<std::string>& names);
