#include "database_world.h"

#include <sqlite3.h>

std::string kind_name(Kind kind) {
    return kind == Kind::sqlite ? "SQLite" : "PostgreSQL";
}

DatabaseWorld::DatabaseWorld(Kind kind) : kind_(kind) {
    std::string text = "sqlite:" + (dir_ / "site.db");
    if (kind == Kind::postgresql) {
        server_ = std::make_unique<PostgresServer>(dir_.path().string());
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
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(url_.target.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW &&
            sqlite3_column_type(statement, 0) != SQLITE_NULL) {
            value.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                         static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

bool DatabaseWorld::run(const std::string& statements) {
    if (kind_ == Kind::postgresql) {
        return server_->run_sql(statements);
    }
    sqlite3* db = nullptr;
    bool done = sqlite3_open(url_.target.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}
