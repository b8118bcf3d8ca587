#include "database_world.h"

#include <sqlite3.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The SQLite file, opened past the layer under test.
sqlite3* open_sqlite(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

std::string kind_name(Kind kind) {
    return kind == Kind::sqlite ? "SQLite" : "PostgreSQL";
}

DatabaseWorld::DatabaseWorld(Kind kind, const std::string& folder) : kind_(kind), folder_(folder) {
    fs::create_directories(folder + "/db");
    std::string text = "sqlite:" + folder + "/db/site.db";
    if (kind == Kind::postgresql) {
        server_ = std::make_unique<PostgresServer>(folder);
        if (!server_->ready()) {
            fault_ = server_->why();
            return;
        }
        text = server_->url();
    }
    std::optional<DatabaseUrl> url = parse_database_url(text, fault_);
    if (url) {
        url_ = *url;
    }
}

std::unique_ptr<Database> DatabaseWorld::connect(DbAccess access) {
    DbStatus status;
    return connect_database(url_, access, status);
}

std::string DatabaseWorld::value_of(const std::string& query) {
    if (kind_ == Kind::postgresql) {
        return server_->value_of(query);
    }
    sqlite3* db = open_sqlite(url_.target, SQLITE_OPEN_READONLY);
    sqlite3_stmt* statement = nullptr;
    std::string value;
    if (db != nullptr &&
        sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL) {
        value.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

bool DatabaseWorld::run(const std::string& statements) {
    if (kind_ == Kind::postgresql) {
        return server_->run_sql(statements);
    }
    sqlite3* db = open_sqlite(url_.target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const bool done = db != nullptr &&
                      sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

bool DatabaseWorld::take_away() {
    if (kind_ == Kind::postgresql) {
        return server_->stop();
    }
    std::error_code error;
    fs::rename(folder_ + "/db", folder_ + "/db.away", error);
    return !error;
}

bool DatabaseWorld::bring_back() {
    if (kind_ == Kind::postgresql) {
        return server_->start();
    }
    std::error_code error;
    fs::rename(folder_ + "/db.away", folder_ + "/db", error);
    return !error;
}
