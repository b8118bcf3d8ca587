#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "database/database_result.h"
#include "database/database_url.h"
#include "database_world.h"
#include "tests/support/noted_cause.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(DatabaseUrl, TakesSqliteFilesAndPostgresUris) {
    struct Case {
        std::string text;
        DatabaseKind kind;
        std::string target;
    };
    const Case cases[] = {
        {"sqlite:SITE.DB", DatabaseKind::sqlite, "SITE.DB"},
        {"sqlite:/srv/db/site.db", DatabaseKind::sqlite, "/srv/db/site.db"},
        {"postgresql://stock@db.example:5433/site?sslmode=require", DatabaseKind::postgresql,
         "postgresql://stock@db.example:5433/site?sslmode=require"},
        {"postgres:///site?host=/run/postgresql", DatabaseKind::postgresql,
         "postgres:///site?host=/run/postgresql"},
        {"postgresql://db.example/site?service=stock&passfile=/etc/ostrel/pgpass",
         DatabaseKind::postgresql,
         "postgresql://db.example/site?service=stock&passfile=/etc/ostrel/pgpass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        const std::optional<DatabaseUrl> url = parse_database_url(c.text, why);
        ASSERT_TRUE(url) << why;
        EXPECT_EQ(url->kind, c.kind);
        EXPECT_EQ(url->target, c.target);
        EXPECT_EQ(url->text, c.text);
    }
}

// A password in the URL is refused, however it is written, and never shown again.
TEST(DatabaseUrl, RefusesPasswordsAndWhatIsNoDatabaseWithoutShowingThem) {
    const std::string password_refused =
        "the URL holds a password, which the log, the list of processes and the shell's history "
        "would show: give it in a password file (PGPASSFILE, or ~/.pgpass) or a service file "
        "instead";
    const std::string no_uri =
        "no connection URI that PostgreSQL takes: "
        "postgresql://[USER@][HOST][:PORT][/DATABASE][?PARAMETER=VALUE&...]";
    struct Case {
        std::string text;
        std::string why;
    };
    const Case cases[] = {
        {"postgresql://stock:s3cret@db.example/site", password_refused},
        {"postgres://db.example/site?password=s3cret", password_refused},
        {"postgresql://db.example/site?pass%77ord=s3cret", password_refused},
        {"postgresql://db.example/site?sslpassword=s3cret", password_refused},
        {"postgresql://[::1/s3cret", no_uri},
        {"postgresql://db.example/site?s3cret", no_uri},
        {"mysql://stock:s3cret@db.example/site",
         "no database URL: sqlite:PATH or postgresql://..."},
        {"sqlite:", "sqlite: names no file (sqlite:PATH)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_FALSE(parse_database_url(c.text, why));
        EXPECT_EQ(why, c.why);
    }
}

// How a connection that fails is told: the code a script acts on, the database's own words.
TEST(DatabaseFaults, SqliteFileThatCannotBeOpened) {
    TempDir dir;
    std::string why;
    const DatabaseUrl missing_folder = *parse_database_url("sqlite:" + (dir / "none/site.db"), why);
    DbStatus status;
    EXPECT_FALSE(connect_database(missing_folder, DbAccess::write, status));
    EXPECT_EQ(status.fault, DbFault::unreachable);
    Causes causes;
    EXPECT_EQ(note_db_failure(causes, missing_folder.text, status), Er_PATH);
    EXPECT_EQ(take_failure_cause(causes),
              missing_folder.text +
                  ": unable to open database file; is the database there and running, and may "
                  "this user open it?");

    // Reading makes no file.
    const DatabaseUrl absent = *parse_database_url("sqlite:" + (dir / "site.db"), why);
    EXPECT_FALSE(connect_database(absent, DbAccess::read, status));
    EXPECT_EQ(status.fault, DbFault::unreachable);
    EXPECT_FALSE(std::filesystem::exists(dir / "site.db"));
}

class PostgresFaults : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(world.fault(), ""); }

    DbStatus connect_to(const std::string& text) {
        std::string why;
        const std::optional<DatabaseUrl> url = parse_database_url(text, why);
        EXPECT_TRUE(url) << why;
        DbStatus status;
        EXPECT_FALSE(url && connect_database(*url, DbAccess::write, status));
        return status;
    }

    TempDir dir;
    DatabaseWorld world{Kind::postgresql, dir.path().string()};
};

TEST_F(PostgresFaults, AServerThatIsDownIsUnreachable) {
    ASSERT_TRUE(world.server()->stop());
    const DbStatus status = connect_to(world.server()->url());
    EXPECT_EQ(status.fault, DbFault::unreachable) << status.message;
    EXPECT_NE(status.message.find("No such file or directory"), std::string::npos)
        << status.message;
}

TEST_F(PostgresFaults, AnUnknownUserOrDatabaseIsARefusedLogin) {
    for (const std::string& url :
         {world.server()->url("postgres", "nobody_here"), world.server()->url("no_such_db")}) {
        SCOPED_TRACE(url);
        const DbStatus status = connect_to(url);
        EXPECT_EQ(status.fault, DbFault::login_refused) << status.message;
        Causes causes;
        EXPECT_EQ(note_db_failure(causes, url, status), Er_OPTION);
    }
}

// The password comes from the password file that the unit names, never from the URL.
TEST_F(PostgresFaults, APasswordComesFromThePasswordFile) {
    PostgresServer& server = *world.server();
    ASSERT_TRUE(server.run_sql("CREATE ROLE clerk LOGIN PASSWORD 'right'"));
    const std::string hba = server.socket_folder() + "/data/pg_hba.conf";
    {
        std::ifstream in(hba);
        const std::string rest((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(hba) << "local all clerk scram-sha-256\n" << rest;
    }
    ASSERT_TRUE(server.run_sql("SELECT pg_reload_conf()"));
    const std::string passfile = dir / "pgpass";
    const auto connect_with = [&](const char* password) {
        std::ofstream(passfile) << "*:*:*:clerk:" << password << "\n";
        chmod(passfile.c_str(), 0600);
        setenv("PGPASSFILE", passfile.c_str(), 1);
        std::string why;
        DbStatus status;
        const auto db = connect_database(*parse_database_url(server.url("postgres", "clerk"), why),
                                         DbAccess::write, status);
        unsetenv("PGPASSFILE");
        return status;
    };
    const DbStatus wrong = connect_with("wrong");
    EXPECT_EQ(wrong.fault, DbFault::login_refused) << wrong.message;
    EXPECT_NE(wrong.message.find("password authentication failed"), std::string::npos)
        << wrong.message;
    EXPECT_TRUE(connect_with("right").ok());
}

}  // namespace
