#include "record_tables.h"

#include "database_result.h"
#include "files/value_text.h"
#include "identifiers.h"

namespace {

struct Column {
    const char* name;
    const char* type;
};

constexpr Column TRANSFER_COLUMNS[] = {
    {"id", "text PRIMARY KEY"},  {"time", "text NOT NULL"},       {"port", "text"},
    {"file", "text NOT NULL"},   {"records", "integer NOT NULL"}, {"bytes", "bigint NOT NULL"},
    {"sha256", "text NOT NULL"},
};

std::vector<std::string> names_of(const std::vector<Column>& columns) {
    std::vector<std::string> names;
    for (const Column& column : columns) {
        names.emplace_back(column.name);
    }
    return names;
}

std::vector<Column> transfer_columns() {
    return {std::begin(TRANSFER_COLUMNS), std::end(TRANSFER_COLUMNS)};
}

std::vector<std::string> record_column_names(const RecordTable& table) {
    std::vector<std::string> names = {TRANSFER_COLUMN, RECORD_COLUMN};
    names.insert(names.end(), table.fields.begin(), table.fields.end());
    return names;
}

std::string create_statement(const std::string& table, const std::vector<Column>& columns,
                             const std::string& key) {
    std::string statement = "CREATE TABLE IF NOT EXISTS " + quote_identifier(table) + " (";
    for (const Column& column : columns) {
        statement += quote_identifier(column.name) + " " + column.type + ", ";
    }
    if (key.empty()) {
        statement.resize(statement.size() - 2);
    } else {
        statement += key;
    }
    return statement + ")";
}

// The table with exactly these columns: made when there is none (one process at a time, the
// others finding it made), refused when it has others.
ResultCode ensure_table(Database& db, const std::string& what, const std::string& table,
                        const std::vector<Column>& columns, const std::string& key,
                        Causes& causes) {
    std::vector<std::string> found;
    DbStatus status = db.columns(table, found);
    if (status.ok() && found.empty()) {
        status = db.lock_name(table);
        if (status.ok()) {
            status = db.execute(create_statement(table, columns, key), {});
        }
        if (status.ok()) {
            status = db.columns(table, found);
        }
    }
    if (!status.ok()) {
        return note_db_failure(causes, what, status);
    }
    const std::vector<std::string> wanted = names_of(columns);
    if (found != wanted) {
        causes.note(
            what + ", table " + table,
            "its columns are " + joined_names(found) + "; the records need " + joined_names(wanted),
            "name the fields with --names as the table has them, or choose another table");
        return Er_FIELDNUM;
    }
    return Er_NOERROR;
}

std::vector<Column> record_columns(const RecordTable& table) {
    std::vector<Column> columns = {{TRANSFER_COLUMN, "text NOT NULL"},
                                   {RECORD_COLUMN, "integer NOT NULL"}};
    for (const std::string& field : table.fields) {
        columns.push_back({field.c_str(), "text"});
    }
    return columns;
}

std::string placeholders(const Database& db, std::size_t count) {
    std::string text;
    for (std::size_t i = 1; i <= count; ++i) {
        text += (i > 1 ? ", " : "") + db.parameter(static_cast<int>(i));
    }
    return text;
}

std::string column_list(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + quote_identifier(name);
    }
    return text;
}

// The transfer's row: false in `added` when its id is there already.
ResultCode add_transfer(Database& db, const std::string& what, const TransferFacts& transfer,
                        Causes& causes, bool& added) {
    const std::vector<std::string> names = names_of(transfer_columns());
    const DbRow values = {transfer.id,
                          transfer.time,
                          transfer.port,
                          transfer.file,
                          std::to_string(transfer.records),
                          std::to_string(transfer.bytes),
                          transfer.sha256};
    const DbStatus status =
        db.execute("INSERT INTO " + quote_identifier(TRANSFERS_TABLE) + " (" + column_list(names) +
                       ") VALUES (" + placeholders(db, names.size()) + ")",
                   values);
    added = status.fault != DbFault::duplicate;
    return added ? note_db_failure(causes, what, status) : Er_NOERROR;
}

// The records as rows, their values by the rule: Er_PARAM, naming the value, when one is refused.
ResultCode add_records(Database& db, const std::string& what, const RecordTable& table,
                       const TransferFacts& transfer, const DataTable& records,
                       const ValueRule& rule, Causes& causes) {
    std::size_t next_record = 0;
    std::string refused;
    const int fields = records.layout.field_count;
    const DbStatus status = db.insert_rows(table.name, record_column_names(table), [&](DbRow& row) {
        if (next_record == records.records.size()) {
            return false;
        }
        row.assign({transfer.id, std::to_string(next_record + 1)});
        std::string text;
        std::string why;
        for (int i = 0; i < fields; ++i) {
            std::string_view value = records.field(next_record, i);
            if (rule.trim) {
                value = without_trailing_blanks(value);
            }
            if (value_text(value, rule.code_page, text, why) != Er_NOERROR) {
                refused = refused_value(next_record + 1, i + 1, why);
                return false;
            }
            row.emplace_back(text);
        }
        ++next_record;
        return true;
    });
    if (!refused.empty()) {
        causes.note(transfer.file, refused);
        return Er_PARAM;
    }
    return note_db_failure(causes, what, status);
}

}  // namespace

ResultCode store_transfer(Database& db, const std::string& what, const RecordTable& table,
                          const TransferFacts& transfer, const DataTable& records,
                          const ValueRule& rule, Causes& causes, bool& already) {
    already = false;
    if (const DbStatus begun = db.begin(); !begun.ok()) {
        return note_db_failure(causes, what, begun);
    }
    bool added = false;
    ResultCode result = ensure_table(db, what, TRANSFERS_TABLE, transfer_columns(), "", causes);
    if (result == Er_NOERROR) {
        result = ensure_table(db, what, table.name, record_columns(table),
                              "PRIMARY KEY (" + column_list({TRANSFER_COLUMN, RECORD_COLUMN}) + ")",
                              causes);
    }
    if (result == Er_NOERROR) {
        result = add_transfer(db, what, transfer, causes, added);
    }
    if (result == Er_NOERROR && added) {
        result = add_records(db, what, table, transfer, records, rule, causes);
    }
    if (result == Er_NOERROR && added) {
        result = note_db_failure(causes, what, db.commit());
    }
    if (result != Er_NOERROR || !added) {
        db.rollback();
    }
    already = result == Er_NOERROR && !added;
    return result;
}

ResultCode record_table_fields(Database& db, const std::string& what, const std::string& table,
                               std::vector<std::string>& fields, Causes& causes) {
    std::vector<std::string> found;
    if (const DbStatus status = db.columns(table, found); !status.ok()) {
        return note_db_failure(causes, what, status);
    }
    if (found.empty()) {
        causes.note(what, "no table " + table);
        return Er_FILENOTFOUND;
    }
    if (found.size() < 2 || found[0] != TRANSFER_COLUMN || found[1] != RECORD_COLUMN) {
        causes.note(what + ", table " + table, "its columns are " + joined_names(found) +
                                                   "; a table of records begins with " +
                                                   TRANSFER_COLUMN + ", " + RECORD_COLUMN);
        return Er_FIELDNUM;
    }
    fields.assign(found.begin() + 2, found.end());
    return Er_NOERROR;
}

ResultCode chosen_transfer(Database& db, const std::string& what, const std::string& table,
                           const std::optional<std::string>& given, std::string& id,
                           Causes& causes) {
    const std::string from = " FROM " + quote_identifier(table);
    const std::string statement =
        given ? "SELECT " + quote_identifier(TRANSFER_COLUMN) + from + " WHERE " +
                    quote_identifier(TRANSFER_COLUMN) + " = " + db.parameter(1) + " LIMIT 1"
              : "SELECT max(" + quote_identifier(TRANSFER_COLUMN) + ")" + from;
    id.clear();
    const DbStatus status =
        db.query(statement, given ? DbRow{*given} : DbRow{}, [&](const DbRow& row) {
            id = row[0].value_or("");
            return false;
        });
    if (!status.ok()) {
        return note_db_failure(causes, what, status);
    }
    if (id.empty()) {
        causes.note(what + ", table " + table,
                    given ? "no rows of the transfer " + *given : "no rows of any transfer");
        return Er_FILENOTFOUND;
    }
    return Er_NOERROR;
}

ResultCode transfer_rows(Database& db, const std::string& what, const RecordTable& table,
                         const std::string& id, std::size_t most, const FieldValuesHandler& on_row,
                         Causes& causes) {
    const std::string statement =
        "SELECT " + column_list(table.fields) + " FROM " + quote_identifier(table.name) +
        " WHERE " + quote_identifier(TRANSFER_COLUMN) + " = " + db.parameter(1) + " ORDER BY " +
        quote_identifier(RECORD_COLUMN) + " LIMIT " + db.parameter(2);
    std::vector<std::string> values;
    const DbStatus status = db.query(statement, {id, std::to_string(most)}, [&](const DbRow& row) {
        values.clear();
        for (const DbValue& value : row) {
            values.push_back(value.value_or(""));
        }
        return on_row(values);
    });
    return note_db_failure(causes, what, status);
}
