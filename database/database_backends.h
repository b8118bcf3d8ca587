#pragma once

#include <memory>
#include <string>

#include "database.h"
#include "database_url.h"

// What each database's own file gives (sqlite_database.cpp, postgres_database.cpp, or
// no_databases.cpp in a build without them); database_url.cpp chooses among them.

std::unique_ptr<Database> connect_sqlite(const std::string& path, DbAccess access,
                                         DbStatus& status);
std::unique_ptr<Database> connect_postgres(const std::string& uri, DbStatus& status);
// Empty when libpq takes the URI and it holds no secret, else why not.
std::string check_postgres_uri(const std::string& uri);
