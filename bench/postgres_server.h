#pragma once

#include <string>

// A PostgreSQL 15 server of a test's or a benchmark's own: a cluster that initdb makes in a folder
// of its own, served by pg_ctl on a Unix socket there (no TCP port), run as a user who is not root
// (nobody, when the caller runs as root, since initdb refuses root), stopped by its process id.
class PostgresServer {
  public:
    // Makes the cluster in folder/pg; ready() tells whether it runs, why() why not.
    explicit PostgresServer(const std::string& folder);
    ~PostgresServer();  // stops it
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool ready() const { return running_; }
    const std::string& why() const { return why_; }

    bool start();
    // Fast shutdown (SIGINT) of the postmaster by its id, waiting for it to end.
    bool stop();
    int pid() const { return pid_; }

    // The URL of a database on it as its superuser "ostrel" (or the role named) reaches it.
    std::string url(const std::string& database = "postgres",
                    const std::string& user = "ostrel") const;
    // The socket's folder, for a URL of other parameters.
    const std::string& socket_folder() const { return folder_; }
    // Runs statements as the superuser, in the database named; false with why() when they fail.
    bool run_sql(const std::string& statements, const std::string& database = "postgres");
    // The one value of a query (empty for NULL or no row).
    std::string value_of(const std::string& query, const std::string& database = "postgres");

  private:
    std::string folder_;  // the socket's, holding the cluster's data folder
    std::string data_;
    int pid_ = -1;
    bool running_ = false;
    std::string why_;
};

// The programs of PostgreSQL 15 as Debian installs them.
inline constexpr const char* POSTGRES_BIN = "/usr/lib/postgresql/15/bin";
