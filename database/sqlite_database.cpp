#include <sqlite3.h>

#include "database_backends.h"
#include "identifiers.h"
#include "shared_library.h"

namespace {

// The functions of libsqlite3 that this file calls, found when a database is first opened.
struct Sqlite {
    decltype(&::sqlite3_open_v2) sqlite3_open_v2 = nullptr;
    decltype(&::sqlite3_close_v2) sqlite3_close_v2 = nullptr;
    decltype(&::sqlite3_errmsg) sqlite3_errmsg = nullptr;
    decltype(&::sqlite3_errstr) sqlite3_errstr = nullptr;
    decltype(&::sqlite3_extended_errcode) sqlite3_extended_errcode = nullptr;
    decltype(&::sqlite3_extended_result_codes) sqlite3_extended_result_codes = nullptr;
    decltype(&::sqlite3_busy_timeout) sqlite3_busy_timeout = nullptr;
    decltype(&::sqlite3_exec) sqlite3_exec = nullptr;
    decltype(&::sqlite3_prepare_v2) sqlite3_prepare_v2 = nullptr;
    decltype(&::sqlite3_finalize) sqlite3_finalize = nullptr;
    decltype(&::sqlite3_bind_text64) sqlite3_bind_text64 = nullptr;
    decltype(&::sqlite3_bind_null) sqlite3_bind_null = nullptr;
    decltype(&::sqlite3_clear_bindings) sqlite3_clear_bindings = nullptr;
    decltype(&::sqlite3_step) sqlite3_step = nullptr;
    decltype(&::sqlite3_reset) sqlite3_reset = nullptr;
    decltype(&::sqlite3_column_count) sqlite3_column_count = nullptr;
    decltype(&::sqlite3_column_type) sqlite3_column_type = nullptr;
    decltype(&::sqlite3_column_text) sqlite3_column_text = nullptr;
    decltype(&::sqlite3_column_bytes) sqlite3_column_bytes = nullptr;
    std::string why;  // empty once every function was found
};

bool find_all(SharedLibrary& library, Sqlite& functions) {
    return library.find(functions.sqlite3_open_v2, "sqlite3_open_v2") &&
           library.find(functions.sqlite3_close_v2, "sqlite3_close_v2") &&
           library.find(functions.sqlite3_errmsg, "sqlite3_errmsg") &&
           library.find(functions.sqlite3_errstr, "sqlite3_errstr") &&
           library.find(functions.sqlite3_extended_errcode, "sqlite3_extended_errcode") &&
           library.find(functions.sqlite3_extended_result_codes, "sqlite3_extended_result_codes") &&
           library.find(functions.sqlite3_busy_timeout, "sqlite3_busy_timeout") &&
           library.find(functions.sqlite3_exec, "sqlite3_exec") &&
           library.find(functions.sqlite3_prepare_v2, "sqlite3_prepare_v2") &&
           library.find(functions.sqlite3_finalize, "sqlite3_finalize") &&
           library.find(functions.sqlite3_bind_text64, "sqlite3_bind_text64") &&
           library.find(functions.sqlite3_bind_null, "sqlite3_bind_null") &&
           library.find(functions.sqlite3_clear_bindings, "sqlite3_clear_bindings") &&
           library.find(functions.sqlite3_step, "sqlite3_step") &&
           library.find(functions.sqlite3_reset, "sqlite3_reset") &&
           library.find(functions.sqlite3_column_count, "sqlite3_column_count") &&
           library.find(functions.sqlite3_column_type, "sqlite3_column_type") &&
           library.find(functions.sqlite3_column_text, "sqlite3_column_text") &&
           library.find(functions.sqlite3_column_bytes, "sqlite3_column_bytes");
}

// Found when a database is first opened.
const Sqlite& lib() {
    return library_functions<Sqlite>("libsqlite3.so.0", find_all);
}

// Another loop that shares the file holds its write lock for as long as its transaction lasts; a
// loader waits rather than fail, and no terminal waits for it.
constexpr int BUSY_TIMEOUT_MS = 30000;

DbFault fault_of(int code) {
    switch (code & 0xFF) {
        case SQLITE_CONSTRAINT:
            return code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE
                       ? DbFault::duplicate
                       : DbFault::value_refused;
        case SQLITE_FULL:
            return DbFault::full;
        case SQLITE_AUTH:
            return DbFault::login_refused;
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return DbFault::unreachable;
        case SQLITE_TOOBIG:
        case SQLITE_MISMATCH:
        case SQLITE_RANGE:
            return DbFault::value_refused;
        default:
            return DbFault::other;
    }
}

// A statement, finalized when it goes.
class Statement {
  public:
    Statement() = default;
    ~Statement() { lib().sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt** place() { return &statement_; }
    sqlite3_stmt* get() const { return statement_; }

  private:
    sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase : public Database {
  public:
    explicit SqliteDatabase(sqlite3* db) : db_(db) {}
    ~SqliteDatabase() override { lib().sqlite3_close_v2(db_); }

    DbStatus begin() override { return run("BEGIN IMMEDIATE"); }
    DbStatus commit() override { return run("COMMIT"); }
    void rollback() override { run("ROLLBACK"); }
    // BEGIN IMMEDIATE took the one write lock that the file has.
    DbStatus lock_name(const std::string&) override { return {}; }

    std::string parameter(int n) const override { return "?" + std::to_string(n); }

    DbStatus execute(const std::string& statement, const DbRow& parameters) override {
        return query(statement, parameters, [](const DbRow&) { return true; });
    }

    DbStatus query(const std::string& statement, const DbRow& parameters,
                   const RowHandler& on_row) override {
        Statement prepared;
        if (lib().sqlite3_prepare_v2(db_, statement.c_str(), -1, prepared.place(), nullptr) !=
            SQLITE_OK) {
            return failure();
        }
        if (!bind(prepared.get(), parameters)) {
            return failure();
        }
        DbRow row;
        for (;;) {
            const int stepped = lib().sqlite3_step(prepared.get());
            if (stepped == SQLITE_DONE) {
                return {};
            }
            if (stepped != SQLITE_ROW) {
                return failure();
            }
            row.clear();
            for (int i = 0; i < lib().sqlite3_column_count(prepared.get()); ++i) {
                row.push_back(column_value(prepared.get(), i));
            }
            if (!on_row(row)) {
                return {};
            }
        }
    }

    DbStatus columns(const std::string& table, std::vector<std::string>& names) override {
        names.clear();
        return query("SELECT name FROM pragma_table_info(?1) ORDER BY cid", {table},
                     [&](const DbRow& row) {
                         names.push_back(row[0].value_or(""));
                         return true;
                     });
    }

    DbStatus insert_rows(const std::string& table, const std::vector<std::string>& columns,
                         const RowSource& next) override {
        std::string statement = "INSERT INTO " + quote_identifier(table) + " (";
        std::string values;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            statement += (i > 0 ? ", " : "") + quote_identifier(columns[i]);
            values += (i > 0 ? ", " : "") + parameter(static_cast<int>(i + 1));
        }
        statement += ") VALUES (" + values + ")";
        Statement prepared;
        if (lib().sqlite3_prepare_v2(db_, statement.c_str(), -1, prepared.place(), nullptr) !=
            SQLITE_OK) {
            return failure();
        }
        DbRow row;
        while (next(row)) {
            if (!bind(prepared.get(), row) || lib().sqlite3_step(prepared.get()) != SQLITE_DONE) {
                return failure();
            }
            lib().sqlite3_reset(prepared.get());
        }
        return {};
    }

  private:
    DbStatus run(const char* statement) {
        return lib().sqlite3_exec(db_, statement, nullptr, nullptr, nullptr) == SQLITE_OK
                   ? DbStatus{}
                   : failure();
    }

    DbStatus failure() const {
        return {fault_of(lib().sqlite3_extended_errcode(db_)), lib().sqlite3_errmsg(db_)};
    }

    static bool bind(sqlite3_stmt* statement, const DbRow& values) {
        lib().sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int at = static_cast<int>(i + 1);
            const int bound = values[i] ? lib().sqlite3_bind_text64(
                                              statement, at, values[i]->data(), values[i]->size(),
                                              SQLITE_TRANSIENT, SQLITE_UTF8)
                                        : lib().sqlite3_bind_null(statement, at);
            if (bound != SQLITE_OK) {
                return false;
            }
        }
        return true;
    }

    static DbValue column_value(sqlite3_stmt* statement, int column) {
        if (lib().sqlite3_column_type(statement, column) == SQLITE_NULL) {
            return std::nullopt;
        }
        const auto* text =
            reinterpret_cast<const char*>(lib().sqlite3_column_text(statement, column));
        return std::string(text,
                           static_cast<std::size_t>(lib().sqlite3_column_bytes(statement, column)));
    }

    sqlite3* db_;
};

}  // namespace

std::unique_ptr<Database> connect_sqlite(const std::string& path, DbAccess access,
                                         DbStatus& status) {
    if (!lib().why.empty()) {
        status = {DbFault::other, "SQLite is not installed: " + lib().why};
        return nullptr;
    }
    const int flags = access == DbAccess::write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                : SQLITE_OPEN_READONLY;
    sqlite3* db = nullptr;
    const int opened =
        lib().sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        status = {fault_of(opened),
                  db != nullptr ? lib().sqlite3_errmsg(db) : lib().sqlite3_errstr(opened)};
        lib().sqlite3_close_v2(db);
        return nullptr;
    }
    lib().sqlite3_extended_result_codes(db, 1);
    lib().sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    auto database = std::make_unique<SqliteDatabase>(db);
    // Several loops write one file: with its write-ahead log, readers never wait for a writer,
    // and a writer waits only for another writer.
    if (access == DbAccess::write) {
        status = database->execute("PRAGMA journal_mode=WAL", {});
        if (!status.ok()) {
            return nullptr;
        }
    }
    status = {};
    return database;
}
