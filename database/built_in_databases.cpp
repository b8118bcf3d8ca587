#include "database_url.h"

// A build with the libraries of SQLite and PostgreSQL (sqlite_database.cpp, postgres_database.cpp).

bool databases_built_in() {
    return true;
}
