#pragma once

#include <memory>
#include <string>

#include "bench/postgres_server.h"
#include "database/database.h"
#include "database/database_url.h"

// A database of each kind for a test: a SQLite file in a folder of the test's, or a database on a
// PostgreSQL server started for the test alone, with its cluster there.
enum class Kind { sqlite, postgresql };

std::string kind_name(Kind kind);

class DatabaseWorld {
  public:
    // In the folder given: the SQLite file db/site.db, or the server's cluster pg/.
    DatabaseWorld(Kind kind, const std::string& folder);

    // Empty when the database is there, else why not.
    const std::string& fault() const { return fault_; }
    const DatabaseUrl& url() const { return url_; }
    PostgresServer* server() { return server_.get(); }
    Kind kind() const { return kind_; }

    std::unique_ptr<Database> connect(DbAccess access = DbAccess::write);
    // The one value of a query, read past the layer under test (its own library, straight);
    // empty for NULL or no row.
    std::string value_of(const std::string& query);
    // Statements run straight as well.
    bool run(const std::string& statements);
    // The database goes away, as a server that is stopped or a file whose folder is gone, and
    // comes back.
    bool take_away();
    bool bring_back();

  private:
    Kind kind_;
    std::string folder_;
    std::unique_ptr<PostgresServer> server_;
    DatabaseUrl url_;
    std::string fault_;
};
