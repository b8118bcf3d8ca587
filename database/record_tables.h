#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/cause.h"
#include "base/result_code.h"
#include "database.h"
#include "files/code_page.h"
#include "files/data_table.h"

// The two kinds of table that records live in: the transfers' own (TRANSFERS_TABLE, one row per
// transfer) and a table per kind of data file, whose rows are the records of the transfers, each
// beginning with the transfer's id and its place in the file. `what` names the database in the
// causes noted; every failure not told here is one of database_result.h.

// A transfer as its row of the transfers' table has it.
struct TransferFacts {
    std::string id;                   // unique, beginning with the time in UTC (transfer_id.h)
    std::string time;                 // when it began: ISO 8601, local time with its offset
    std::optional<std::string> port;  // none for a file that came by no line
    std::string file;                 // the data file, absolute
    std::int64_t records = 0;
    std::int64_t bytes = 0;
    std::string sha256;  // of the data file's bytes, in hexadecimal
};

// Where a data file's records go: the table and its field columns, names already checked.
struct RecordTable {
    std::string name;
    std::vector<std::string> fields;
};

// How a record's values become text: without the blanks that pad them or with them, converted
// from the code page or taken as UTF-8 already (value_text.h).
struct ValueRule {
    bool trim = true;
    const CodePage* code_page = nullptr;
};

// Stores a transfer in one transaction: its row of the transfers' table, then one row per
// record, both tables made when missing (by one process at a time). Nothing is written when a
// value is refused (Er_PARAM, naming the file, the record and the field) or when a table has other
// columns than it needs (Er_FIELDNUM, naming both lists). A transfer whose id is there already
// was stored before: it is left as it was, and *already is set.
ResultCode store_transfer(Database& db, const std::string& what, const RecordTable& table,
                          const TransferFacts& transfer, const DataTable& records,
                          const ValueRule& rule, Causes& causes, bool& already);

// The field columns of a table of records: 0, or Er_FILENOTFOUND (no such table) or Er_FIELDNUM
// (a table that does not begin with the transfer and the record).
ResultCode record_table_fields(Database& db, const std::string& what, const std::string& table,
                               std::vector<std::string>& fields, Causes& causes);

// The transfer to read back: the given one, or else the latest (the greatest id). 0, or
// Er_FILENOTFOUND when the table has no rows of it.
ResultCode chosen_transfer(Database& db, const std::string& what, const std::string& table,
                           const std::optional<std::string>& given, std::string& id,
                           Causes& causes);

// Hands the field values of the transfer's rows to on_row in the order of their records (NULL as
// an empty value), at most `most` of them; on_row's false stops the reading.
using FieldValuesHandler = std::function<bool(const std::vector<std::string>& values)>;
ResultCode transfer_rows(Database& db, const std::string& what, const RecordTable& table,
                         const std::string& id, std::size_t most, const FieldValuesHandler& on_row,
                         Causes& causes);
