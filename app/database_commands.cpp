#include <chrono>
#include <filesystem>

#include "data_checks.h"
#include "database/database_result.h"
#include "database/identifiers.h"
#include "files/fld_reader.h"
#include "files/records.h"
#include "files/transfer_id.h"
#include "table_commands.h"
#include "transfer_log.h"
#include "transfer_record.h"

namespace {

// The records of a transfer's rows, each checked as a CSV row is: at most one more than a send
// takes, so that a table of more is told as such.
ResultCode records_of_rows(Database& db, const DatabaseImport& from, const RecordTable& table,
                           const std::string& id, const FieldLayout& layout, bool binary,
                           const CodePage* code_page, std::vector<std::string>& records,
                           Causes& causes) {
    std::string record;
    std::string cause;
    ResultCode refused = Er_NOERROR;
    const ResultCode read = transfer_rows(
        db, from.url.text, table, id, MAX_RECORDS + 1,
        [&](const std::vector<std::string>& values) {
            const std::string where = from.url.text + ", table " + table.name + ", transfer " + id +
                                      ", record " + std::to_string(records.size() + 1);
            if (records.size() == MAX_RECORDS) {
                causes.note(where, "more than " + std::to_string(MAX_RECORDS) + " records");
                refused = Er_RECORDS;
                return false;
            }
            int field = 0;
            std::string why;
            refused = record_of_values(values, layout, binary, code_page, record, field, why);
            if (refused != Er_NOERROR) {
                causes.note(where + ", field " + std::to_string(field), why);
                return false;
            }
            records.push_back(record);
            return true;
        },
        causes);
    return read != Er_NOERROR ? read : refused;
}

// The table's field columns must be those of the file's fields: as many, and the names when
// given.
ResultCode check_fields(const DatabaseImport& from, const std::vector<std::string>& fields,
                        const FieldLayout& layout, Causes& causes) {
    std::vector<std::string> names;
    std::string why;
    column_names(from.names, names, why);
    const bool count_differs = fields.size() != layout.field_count;
    if (count_differs || (!names.empty() && names != fields)) {
        causes.note(from.url.text + ", table " + from.table,
                    "its field columns are " + joined_names(fields) + "; the file has " +
                        (count_differs ? std::to_string(layout.field_count) + " fields"
                                       : "the fields " + joined_names(names)));
        return Er_FIELDNUM;
    }
    return Er_NOERROR;
}

}  // namespace

Outcome export_to_database(const std::string& path, const DataTable& table, const StorePlan& plan) {
    Causes causes;
    const std::string file = absolute_path(path);
    const auto now = std::chrono::system_clock::now();
    TransferFacts facts;
    if (!transfer_facts(file, new_transfer_id(now), iso_local_time(now),
                        static_cast<std::int32_t>(table.records.size()), facts)) {
        return data_failure(causes, Er_PATH, "cannot read " + file);
    }
    bool already = false;
    const ResultCode result = store_in_database(plan, std::filesystem::path(path).stem().string(),
                                                facts, table, causes, already);
    return {result, causes.take(result != Er_NOERROR)};
}

Outcome import_from_database(const TransferOptions& options, const DatabaseImport& from,
                             const std::string& output, const std::string& field_text) {
    TransferContext ctx = make_context(options);
    std::string cause;
    std::unique_ptr<CodePage> code_page;
    ResultCode result = name_data_file(ctx, output, cause);
    if (result == Er_NOERROR) {
        result = parse_length_list(ctx, field_text.c_str());
        if (result == Er_NOERROR) {
            result = prepare_layout(ctx);
        }
    }
    if (result == Er_NOERROR) {
        result = open_code_page(from.encoding, code_page, cause);
    }
    if (result != Er_NOERROR) {
        return data_failure(ctx.causes, result, cause);
    }
    DbStatus status;
    const std::unique_ptr<Database> db = connect_database(from.url, DbAccess::read, status);
    if (!db) {
        result = note_db_failure(ctx.causes, from.url.text, status);
        return {result, ctx.causes.take(true)};
    }
    RecordTable table{from.table, {}};
    std::string id;
    std::vector<std::string> records;
    result = record_table_fields(*db, from.url.text, table.name, table.fields, ctx.causes);
    if (result == Er_NOERROR) {
        result = check_fields(from, table.fields, ctx.transfer.layout, ctx.causes);
    }
    if (result == Er_NOERROR) {
        result = chosen_transfer(*db, from.url.text, table.name, from.transfer, id, ctx.causes);
    }
    if (result == Er_NOERROR) {
        result = records_of_rows(*db, from, table, id, ctx.transfer.layout, ctx.files.binary,
                                 code_page.get(), records, ctx.causes);
    }
    if (result == Er_NOERROR && (result = store_records(ctx, records)) != Er_NOERROR) {
        return data_failure(ctx.causes, result, cannot_write(output));
    }
    return {result, ctx.causes.take(result != Er_NOERROR)};
}
