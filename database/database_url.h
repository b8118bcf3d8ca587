#pragma once

#include <memory>
#include <optional>
#include <string>

#include "database.h"

enum class DatabaseKind { sqlite, postgresql };

// A database that records go to or come from, as the user named it.
struct DatabaseUrl {
    DatabaseKind kind = DatabaseKind::sqlite;
    std::string target;  // the SQLite file, or the connection URI as libpq takes it
    std::string text;    // as given: for causes and the log, since it holds no secret
};

// sqlite:PATH (the file, made when missing), or a PostgreSQL connection URI: postgresql://... or
// postgres://... . nullopt, with why, for anything else: for a URL that holds a password, which
// would show in the log, the process list and the shell's history (it belongs in a password file,
// PGPASSFILE or ~/.pgpass), and for any URL where this build has no databases.
std::optional<DatabaseUrl> parse_database_url(const std::string& text, std::string& why);

// Whether this build reaches databases at all: the Windows build has no libraries for them.
bool databases_built_in();

enum class DbAccess { read, write };

// Connects: the database, or nullptr with why. Reading never makes a SQLite file.
std::unique_ptr<Database> connect_database(const DatabaseUrl& url, DbAccess access,
                                           DbStatus& status);
