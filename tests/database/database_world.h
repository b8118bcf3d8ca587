#pragma once

#include <memory>
#include <string>

#include "database/database.h"
#include "database/database_url.h"
#include "bench/postgres_server.h"
#include "tests/support/temp_dir.h"

// A database of each kind for a test: a SQLite file in the test's folder, or a database on a
// PostgreSQL server started for the test alone.
enum class Kind { sqlite, postgresql };

std::string kind_name(Kind kind);

class DatabaseWorld {
  public:
    explicit DatabaseWorld(Kind kind);

    // Empty when the database is there, else why not.
    const std::string& fault() const { return fault_; }
    const DatabaseUrl& url() const { return url_; }
    PostgresServer* server() { return server_.get(); }
    TempDir& dir() { return dir_; }

    std::unique_ptr<Database> connect(DbAccess access = DbAccess::write);
    // The one value of a query, read past the layer under test (its own library, straight);
    // empty for NULL or no row.
    std::string value_of(const std::string& query);
    // Statements run straight as well.
    bool run(const std::string& statements);

  private:
    Kind kind_;
    TempDir dir_;
    std::unique_ptr<PostgresServer> server_;
    DatabaseUrl url_;
    std::string fault_;
};
