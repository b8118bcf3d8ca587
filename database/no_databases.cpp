#include "database_backends.h"

// A build without the databases' libraries: every URL is refused before anything is opened.

bool databases_built_in() {
    return false;
}

std::unique_ptr<Database> connect_sqlite(const std::string&, DbAccess, DbStatus& status) {
    status = {DbFault::other, "this build has no SQLite"};
    return nullptr;
}

std::unique_ptr<Database> connect_postgres(const std::string&, DbStatus& status) {
    status = {DbFault::other, "this build has no PostgreSQL"};
    return nullptr;
}

std::string check_postgres_uri(const std::string&) {
    return "this build has no PostgreSQL";
}
