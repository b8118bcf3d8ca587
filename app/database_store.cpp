#include "database_store.h"

#include <memory>

#include "data_checks.h"
#include "database/database_result.h"
#include "database/identifiers.h"
#include "files/dos_file.h"
#include "files/sha256.h"

bool transfer_facts(const std::string& path, const std::string& id, const std::string& time,
                    std::int32_t records, TransferFacts& facts) {
    const std::optional<std::int64_t> bytes = file_length(path);
    const std::optional<std::string> digest = file_sha256(path);
    if (!bytes || !digest) {
        return false;
    }
    facts = {id, time, std::nullopt, path, records, *bytes, *digest};
    return true;
}

ResultCode store_in_database(const StorePlan& plan, const std::string& base_name,
                             const TransferFacts& facts, const DataTable& table, Causes& causes,
                             bool& already) {
    already = false;
    RecordTable target{plan.table.value_or(table_of_file(base_name)), plan.names};
    if (target.fields.empty()) {
        target.fields = default_columns(table.layout.field_count);
    }
    std::string why;
    if (!check_table_name(target.name, why)) {
        causes.note(base_name, "no table can be named after it: " + why, "name one with --table");
        return Er_FILENAME;
    }
    if (target.fields.size() != table.layout.field_count) {
        causes.note({}, std::to_string(target.fields.size()) + " names for " +
                            std::to_string(table.layout.field_count) + " fields");
        return Er_FIELDNUM;
    }
    std::unique_ptr<CodePage> code_page;
    std::string cause;
    if (const ResultCode result = open_code_page(plan.encoding, code_page, cause)) {
        causes.note({}, cause);
        return result;
    }
    DbStatus status;
    const std::unique_ptr<Database> db = connect_database(plan.url, DbAccess::write, status);
    if (!db) {
        return note_db_failure(causes, plan.url.text, status);
    }
    return store_transfer(*db, plan.url.text, target, facts, table, {plan.trim, code_page.get()},
                          causes, already);
}
