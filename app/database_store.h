#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/cause.h"
#include "base/result_code.h"
#include "database/database_url.h"
#include "database/record_tables.h"
#include "files/data_table.h"

// Where a data file's records go in a database, and how their values become text.
struct StorePlan {
    DatabaseUrl url;
    std::optional<std::string> table;  // else the data file's base name in lower case
    std::vector<std::string> names;    // of the fields (column_names checked them); else field1..
    bool trim = true;
    std::string encoding;  // the terminals' code page; empty: the values are UTF-8 already
};

// The facts of a transfer of the data file at path, whose id is made now or was made when it was
// received: its row of the transfers' table, without a port. false when the file cannot be read.
bool transfer_facts(const std::string& path, const std::string& id, const std::string& time,
                    std::int32_t records, TransferFacts& facts);

// Stores the records of the data file (named base_name, such as STOCK) in the plan's database in
// one transaction, with the transfer's row (record_tables.h). 0, or the result with its cause;
// `already` tells of a transfer that was stored before.
ResultCode store_in_database(const StorePlan& plan, const std::string& base_name,
                             const TransferFacts& facts, const DataTable& table, Causes& causes,
                             bool& already);
