#include <libpq-fe.h>

#include <cstring>

#include "database_backends.h"
#include "identifiers.h"
#include "shared_library.h"

namespace {

// The functions of libpq that this file calls, found when a database is first reached.
struct Libpq {
    decltype(&::PQclear) PQclear = nullptr;
    decltype(&::PQconnectdbParams) PQconnectdbParams = nullptr;
    decltype(&::PQconnectionNeedsPassword) PQconnectionNeedsPassword = nullptr;
    decltype(&::PQconninfoFree) PQconninfoFree = nullptr;
    decltype(&::PQconninfoParse) PQconninfoParse = nullptr;
    decltype(&::PQerrorMessage) PQerrorMessage = nullptr;
    decltype(&::PQexec) PQexec = nullptr;
    decltype(&::PQexecParams) PQexecParams = nullptr;
    decltype(&::PQfinish) PQfinish = nullptr;
    decltype(&::PQfreemem) PQfreemem = nullptr;
    decltype(&::PQgetResult) PQgetResult = nullptr;
    decltype(&::PQgetisnull) PQgetisnull = nullptr;
    decltype(&::PQgetlength) PQgetlength = nullptr;
    decltype(&::PQgetvalue) PQgetvalue = nullptr;
    decltype(&::PQnfields) PQnfields = nullptr;
    decltype(&::PQntuples) PQntuples = nullptr;
    decltype(&::PQputCopyData) PQputCopyData = nullptr;
    decltype(&::PQputCopyEnd) PQputCopyEnd = nullptr;
    decltype(&::PQresultErrorField) PQresultErrorField = nullptr;
    decltype(&::PQresultErrorMessage) PQresultErrorMessage = nullptr;
    decltype(&::PQresultStatus) PQresultStatus = nullptr;
    decltype(&::PQsetNoticeProcessor) PQsetNoticeProcessor = nullptr;
    decltype(&::PQstatus) PQstatus = nullptr;
    std::string why;  // empty once every function was found
};

bool find_all(SharedLibrary& library, Libpq& functions) {
    return library.find(functions.PQclear, "PQclear") &&
           library.find(functions.PQconnectdbParams, "PQconnectdbParams") &&
           library.find(functions.PQconnectionNeedsPassword, "PQconnectionNeedsPassword") &&
           library.find(functions.PQconninfoFree, "PQconninfoFree") &&
           library.find(functions.PQconninfoParse, "PQconninfoParse") &&
           library.find(functions.PQerrorMessage, "PQerrorMessage") &&
           library.find(functions.PQexec, "PQexec") &&
           library.find(functions.PQexecParams, "PQexecParams") &&
           library.find(functions.PQfinish, "PQfinish") &&
           library.find(functions.PQfreemem, "PQfreemem") &&
           library.find(functions.PQgetResult, "PQgetResult") &&
           library.find(functions.PQgetisnull, "PQgetisnull") &&
           library.find(functions.PQgetlength, "PQgetlength") &&
           library.find(functions.PQgetvalue, "PQgetvalue") &&
           library.find(functions.PQnfields, "PQnfields") &&
           library.find(functions.PQntuples, "PQntuples") &&
           library.find(functions.PQputCopyData, "PQputCopyData") &&
           library.find(functions.PQputCopyEnd, "PQputCopyEnd") &&
           library.find(functions.PQresultErrorField, "PQresultErrorField") &&
           library.find(functions.PQresultErrorMessage, "PQresultErrorMessage") &&
           library.find(functions.PQresultStatus, "PQresultStatus") &&
           library.find(functions.PQsetNoticeProcessor, "PQsetNoticeProcessor") &&
           library.find(functions.PQstatus, "PQstatus");
}

// Found when a database is first reached.
const Libpq& lib() {
    return library_functions<Libpq>("libpq.so.5", find_all);
}

// What libpq waits for a server that does not answer, unless the URI says otherwise.
constexpr const char* CONNECT_TIMEOUT_S = "10";
constexpr std::size_t COPY_PIECE = 64 * 1024;

// A result, cleared when it goes.
class Result {
  public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { lib().PQclear(result_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return result_; }

  private:
    PGresult* result_;
};

DbFault fault_of_state(const char* state) {
    if (state == nullptr) {
        return DbFault::other;
    }
    const std::string_view code(state);
    if (code == "23505") {
        return DbFault::duplicate;
    }
    if (code == "53100") {
        return DbFault::full;
    }
    if (code == "42501" || code.starts_with("28")) {
        return DbFault::login_refused;
    }
    // The connection, the server going down, a deadlock or a conflict: all pass, and all are
    // worth another try.
    if (code.starts_with("08") || code.starts_with("57P") || code.starts_with("53") ||
        code == "40001" || code == "40P01") {
        return DbFault::unreachable;
    }
    if (code.starts_with("22") || code.starts_with("23")) {
        return DbFault::value_refused;
    }
    return DbFault::other;
}

// libpq's message without the line end that it always has.
std::string message_of(const char* text) {
    std::string message = text != nullptr ? text : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    for (char& c : message) {
        if (c == '\n' || c == '\t') {
            c = ' ';
        }
    }
    return message;
}

// A connection that failed before its first statement gives no SQLSTATE: the server's refusal
// reads "FATAL:", a server not reached (or not yet ready) says so in libpq's own words.
DbFault connection_fault(PGconn* conn, const std::string& message) {
    if (lib().PQconnectionNeedsPassword(conn)) {
        return DbFault::login_refused;
    }
    const bool answered = message.find("FATAL:") != std::string::npos;
    const bool not_ready = message.find("the database system is") != std::string::npos ||
                           message.find("too many clients") != std::string::npos ||
                           message.find("connection slots") != std::string::npos;
    return answered && !not_ready ? DbFault::login_refused : DbFault::unreachable;
}

// A value as the text format of COPY takes it: the backslash and the characters that part
// columns and rows escaped.
void append_copy_value(std::string& line, const DbValue& value) {
    if (!value) {
        line += "\\N";
        return;
    }
    for (const char c : *value) {
        switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += c;
        }
    }
}

class PostgresDatabase : public Database {
  public:
    explicit PostgresDatabase(PGconn* conn) : conn_(conn) {}
    ~PostgresDatabase() override { lib().PQfinish(conn_); }

    DbStatus begin() override { return execute("BEGIN", {}); }
    DbStatus commit() override { return execute("COMMIT", {}); }
    void rollback() override { execute("ROLLBACK", {}); }

    DbStatus lock_name(const std::string& name) override {
        return execute("SELECT pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext($1))",
                       {"ostrel:" + name});
    }

    std::string parameter(int n) const override { return "$" + std::to_string(n); }

    DbStatus execute(const std::string& statement, const DbRow& parameters) override {
        return query(statement, parameters, [](const DbRow&) { return true; });
    }

    DbStatus query(const std::string& statement, const DbRow& parameters,
                   const RowHandler& on_row) override {
        std::vector<const char*> values;
        for (const DbValue& value : parameters) {
            values.push_back(value ? value->c_str() : nullptr);
        }
        const Result result(lib().PQexecParams(conn_, statement.c_str(),
                                               static_cast<int>(values.size()), nullptr,
                                               values.data(), nullptr, nullptr, 0));
        const ExecStatusType status = lib().PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            return failure(result.get());
        }
        DbRow row;
        for (int r = 0; r < lib().PQntuples(result.get()); ++r) {
            row.clear();
            for (int c = 0; c < lib().PQnfields(result.get()); ++c) {
                if (lib().PQgetisnull(result.get(), r, c)) {
                    row.emplace_back(std::nullopt);
                } else {
                    row.emplace_back(std::string(
                        lib().PQgetvalue(result.get(), r, c),
                        static_cast<std::size_t>(lib().PQgetlength(result.get(), r, c))));
                }
            }
            if (!on_row(row)) {
                break;
            }
        }
        return {};
    }

    DbStatus columns(const std::string& table, std::vector<std::string>& names) override {
        names.clear();
        // to_regclass finds the table as a statement naming it would, along the search path.
        return query(
            "SELECT a.attname FROM pg_catalog.pg_attribute a "
            "WHERE a.attrelid = pg_catalog.to_regclass($1) AND a.attnum > 0 "
            "AND NOT a.attisdropped ORDER BY a.attnum",
            {quote_identifier(table)}, [&](const DbRow& row) {
                names.push_back(row[0].value_or(""));
                return true;
            });
    }

    DbStatus insert_rows(const std::string& table, const std::vector<std::string>& columns,
                         const RowSource& next) override {
        std::string statement = "COPY " + quote_identifier(table) + " (";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            statement += (i > 0 ? ", " : "") + quote_identifier(columns[i]);
        }
        statement += ") FROM STDIN";
        {
            const Result started(lib().PQexec(conn_, statement.c_str()));
            if (lib().PQresultStatus(started.get()) != PGRES_COPY_IN) {
                return failure(started.get());
            }
        }
        std::string piece;
        DbRow row;
        bool sent = true;
        while (sent && next(row)) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (i > 0) {
                    piece += '\t';
                }
                append_copy_value(piece, row[i]);
            }
            piece += '\n';
            if (piece.size() >= COPY_PIECE) {
                sent = put_copy(piece);
            }
        }
        sent = sent && put_copy(piece);
        if (lib().PQputCopyEnd(conn_, sent ? nullptr : "the rows could not be sent") != 1) {
            return lost();
        }
        DbStatus status;
        while (PGresult* raw = lib().PQgetResult(conn_)) {
            const Result ended(raw);
            if (lib().PQresultStatus(raw) != PGRES_COMMAND_OK && status.ok()) {
                status = failure(raw);
            }
        }
        return status;
    }

  private:
    bool put_copy(std::string& piece) {
        const bool put = piece.empty() || lib().PQputCopyData(conn_, piece.data(),
                                                              static_cast<int>(piece.size())) == 1;
        piece.clear();
        return put;
    }

    DbStatus lost() const {
        return {DbFault::unreachable, message_of(lib().PQerrorMessage(conn_))};
    }

    DbStatus failure(PGresult* result) const {
        if (lib().PQstatus(conn_) == CONNECTION_BAD) {
            return lost();
        }
        return {fault_of_state(lib().PQresultErrorField(result, PG_DIAG_SQLSTATE)),
                message_of(result != nullptr ? lib().PQresultErrorMessage(result)
                                             : lib().PQerrorMessage(conn_))};
    }

    PGconn* conn_;
};

}  // namespace

std::string check_postgres_uri(const std::string& uri) {
    if (!lib().why.empty()) {
        return "PostgreSQL's library is not installed: " + lib().why;
    }
    char* error = nullptr;
    PQconninfoOption* options = lib().PQconninfoParse(uri.c_str(), &error);
    // libpq's own words would show the URI again, and with it whatever it holds.
    lib().PQfreemem(error);
    if (options == nullptr) {
        return "no connection URI that PostgreSQL takes: "
               "postgresql://[USER@][HOST][:PORT][/DATABASE][?PARAMETER=VALUE&...]";
    }
    std::string why;
    for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        const bool secret = std::strcmp(option->keyword, "password") == 0 ||
                            std::strcmp(option->keyword, "sslpassword") == 0;
        if (secret && option->val != nullptr && option->val[0] != '\0') {
            why =
                "the URL holds a password, which the log, the list of processes and the "
                "shell's history would show: give it in a password file (PGPASSFILE, or "
                "~/.pgpass) or a service file instead";
        }
    }
    lib().PQconninfoFree(options);
    return why;
}

std::unique_ptr<Database> connect_postgres(const std::string& uri, DbStatus& status) {
    if (!lib().why.empty()) {
        status = {DbFault::other, "PostgreSQL's library is not installed: " + lib().why};
        return nullptr;
    }
    // What the URI says overrides the defaults before it.
    // Values go as UTF-8, whatever the database keeps.
    const char* const keys[] = {"connect_timeout", "application_name", "client_encoding", "dbname",
                                nullptr};
    const char* const values[] = {CONNECT_TIMEOUT_S, "ostrel", "UTF8", uri.c_str(), nullptr};
    PGconn* conn = lib().PQconnectdbParams(keys, values, 1);
    if (conn == nullptr) {
        status = {DbFault::other, "out of memory"};
        return nullptr;
    }
    if (lib().PQstatus(conn) != CONNECTION_OK) {
        const std::string message = message_of(lib().PQerrorMessage(conn));
        status = {connection_fault(conn, message), message};
        lib().PQfinish(conn);
        return nullptr;
    }
    // The server's notices (a table that is there already) are no concern of the user's.
    lib().PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    status = {};
    return std::make_unique<PostgresDatabase>(conn);
}
