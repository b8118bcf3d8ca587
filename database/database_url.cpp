#include "database_url.h"

#include <string_view>

#include "database_backends.h"

namespace {

constexpr std::string_view SQLITE_PREFIX = "sqlite:";
constexpr std::string_view POSTGRES_PREFIXES[] = {"postgresql://", "postgres://"};

}  // namespace

std::optional<DatabaseUrl> parse_database_url(const std::string& text, std::string& why) {
    if (!databases_built_in()) {
        why =
            "this build of ostrel reaches no database (the Windows build has no libraries for "
            "SQLite and PostgreSQL); export to CSV and load that with the database's own tools";
        return std::nullopt;
    }
    if (text.starts_with(SQLITE_PREFIX)) {
        const std::string path = text.substr(SQLITE_PREFIX.size());
        if (path.empty()) {
            why = "sqlite: names no file (sqlite:PATH)";
            return std::nullopt;
        }
        return DatabaseUrl{DatabaseKind::sqlite, path, text};
    }
    for (const std::string_view prefix : POSTGRES_PREFIXES) {
        if (text.starts_with(prefix)) {
            why = check_postgres_uri(text);
            if (!why.empty()) {
                return std::nullopt;
            }
            return DatabaseUrl{DatabaseKind::postgresql, text, text};
        }
    }
    // Not shown again: whatever it is, it might hold a password.
    why = "no database URL: sqlite:PATH or postgresql://...";
    return std::nullopt;
}

std::unique_ptr<Database> connect_database(const DatabaseUrl& url, DbAccess access,
                                           DbStatus& status) {
    return url.kind == DatabaseKind::sqlite ? connect_sqlite(url.target, access, status)
                                            : connect_postgres(url.target, status);
}
