#include "postgres_server.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "bench/child_process.h"

namespace fs = std::filesystem;

namespace {

constexpr auto STOP_WAIT = std::chrono::seconds(60);

// The program run to its end as the server's user: its exit status, or -1.
int run_as_server_user(std::vector<std::string> argv, const std::string& log) {
    if (geteuid() == 0) {
        argv.insert(argv.begin(),
                    {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    }
    Child child;
    if (!start_child({argv, NO_STREAM, NO_STREAM, log, {}}, child)) {
        return -1;
    }
    return wait_child(child).status;
}

std::string program(const char* name) {
    return std::string(POSTGRES_BIN) + "/" + name;
}

// The folder made the server user's, as initdb and the server want theirs.
bool give_to_server_user(const std::string& path) {
    if (geteuid() != 0) {
        return true;
    }
    const passwd* nobody = getpwnam("nobody");
    return nobody != nullptr && chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
}

// The notices of statements such as DROP TABLE IF EXISTS are of no interest here.
PGconn* quiet_connection(const std::string& url) {
    PGconn* conn = PQconnectdb(url.c_str());
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    return conn;
}

}  // namespace

PostgresServer::PostgresServer(const std::string& folder)
    : folder_(folder + "/pg"), data_(folder + "/pg/data") {
    // The server's user passes through the test's folder to reach its own.
    chmod(folder.c_str(), 0711);
    fs::create_directories(folder_);
    chmod(folder_.c_str(), 0700);
    if (!give_to_server_user(folder_)) {
        why_ = "the folder cannot be given to the user nobody";
        return;
    }
    const std::string log = folder_ + "/initdb.log";
    if (run_as_server_user({program("initdb"), "-D", data_, "-U", "ostrel", "-A", "trust",
                            "--no-locale", "-E", "UTF8", "--no-sync"},
                           log) != 0) {
        why_ = "initdb failed: see " + log;
        return;
    }
    start();
}

PostgresServer::~PostgresServer() {
    stop();
}

bool PostgresServer::start() {
    const std::string log = folder_ + "/server.log";
    if (run_as_server_user({program("pg_ctl"), "-D", data_, "-l", log, "-w", "-t", "60", "-o",
                            "-k " + folder_ + " -c listen_addresses= -c fsync=off", "start"},
                           folder_ + "/pg_ctl.log") != 0) {
        why_ = "pg_ctl start failed: see " + log;
        return false;
    }
    std::ifstream pid_file(data_ + "/postmaster.pid");
    pid_file >> pid_;
    running_ = pid_ > 0;
    if (!running_) {
        why_ = "no postmaster.pid in " + data_;
    }
    return running_;
}

bool PostgresServer::stop() {
    if (!running_) {
        return true;
    }
    running_ = false;
    if (kill(pid_, SIGINT) != 0) {
        return errno == ESRCH;
    }
    // Not our child (pg_ctl's), so its end is seen by its id going.
    const auto until = std::chrono::steady_clock::now() + STOP_WAIT;
    while (kill(pid_, 0) == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return kill(pid_, 0) != 0;
}

std::string PostgresServer::url(const std::string& database, const std::string& user) const {
    return "postgresql:///" + database + "?host=" + folder_ + "&user=" + user;
}

bool PostgresServer::run_sql(const std::string& statements, const std::string& database) {
    PGconn* conn = quiet_connection(url(database));
    bool done = PQstatus(conn) == CONNECTION_OK;
    if (done) {
        PGresult* result = PQexec(conn, statements.c_str());
        const ExecStatusType status = PQresultStatus(result);
        done = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        PQclear(result);
    }
    if (!done) {
        why_ = PQerrorMessage(conn);
    }
    PQfinish(conn);
    return done;
}

std::string PostgresServer::value_of(const std::string& query, const std::string& database) {
    PGconn* conn = quiet_connection(url(database));
    std::string value;
    if (PQstatus(conn) == CONNECTION_OK) {
        PGresult* result = PQexec(conn, query.c_str());
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0 &&
            !PQgetisnull(result, 0, 0)) {
            value = PQgetvalue(result, 0, 0);
        } else {
            why_ = PQerrorMessage(conn);
        }
        PQclear(result);
    }
    PQfinish(conn);
    return value;
}
