// ostrel receive --loop --store against real databases: a SQLite file, and a PostgreSQL server of
// the test's own that the test stops, starts again and makes slow.

#include <libpq-fe.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "pseudo_terminal.h"
#include "session.h"
#include "tests/database/database_world.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* NORMAL_END = "Communication Normal End.";
// Long enough for a loop that is not held up; a loop that waits for the database would not
// answer the terminal before it.
constexpr int LINE_WAIT_MS = 20000;

// `count` records of ITEM (6), TEXT (20), QTY (5), the letter and the number telling them apart.
std::string records(char letter, int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        const std::string number = std::to_string(i);
        text += std::string(1, letter) + std::string(5 - number.size(), '0') + number + "Item " +
                std::string(1, letter) + number + std::string(14 - number.size(), ' ') +
                "00001\r\n";
    }
    return text;
}

// The log lines of the receives whose store was tried, in the order of their receives: each is
// written once its store was tried, which may come after the line of a later transfer.
std::vector<nlohmann::json> stored_lines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json parsed = nlohmann::json::parse(line);
        if (parsed.contains("stored")) {
            lines.push_back(std::move(parsed));
        }
    }
    return lines;
}

class DatabaseLoop : public Session {
  protected:
    void SetUp() override {
        for (const char* folder : {"pc", "terminal/a", "terminal/b", "back"}) {
            fs::create_directories(dir.path() / folder);
        }
    }

    void use(Kind kind) {
        world = std::make_unique<DatabaseWorld>(kind, dir.path().string());
        ASSERT_EQ(world->fault(), "");
        url = world->url().text;
        kind_ = kind;
    }

    void take_database_away() { ASSERT_TRUE(world->take_away()); }
    void bring_database_back() { ASSERT_TRUE(world->bring_back()); }
    std::string value_of(const std::string& query) { return world->value_of(query); }

    std::vector<std::string> loop_argv(const std::string& on_device,
                                       const std::vector<std::string>& options = {}) const {
        std::vector<std::string> argv = {program_path("ostrel"),
                                         "receive",
                                         "--loop",
                                         dir / "pc",
                                         "--store",
                                         url,
                                         "--log",
                                         dir / "log"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"--port", on_device, "--settings", dir / "ostrel.ini"});
        return argv;
    }

    // The terminal sends the files in turn, then goes, and the loop with it (75).
    Finished receive_in_turn(const std::vector<std::string>& files,
                             const std::vector<std::string>& options = {}) {
        std::vector<std::string> arguments = {"send"};
        for (const std::string& file : files) {
            arguments.push_back(dir / ("terminal/" + file));
        }
        arguments.insert(arguments.end(), {"--fields", "6,20,5"});
        start_terminal(arguments);
        return run_program(loop_argv(device, options));
    }

    // A loop on a port where no terminal calls, until `done` holds or a while has passed; then
    // stopped as a service manager stops it.
    Finished loop_until(const std::function<bool()>& done) {
        PseudoTerminal silent;
        Background loop(loop_argv(silent.device()));
        for (int i = 0; i < 400 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(loop.pid(), SIGTERM);
        return loop.wait();
    }

    std::string spool() const { return dir / "pc/.ostrel-spool"; }
    bool spool_empty() const { return fs::is_empty(spool()); }

    Kind kind_ = Kind::sqlite;
    std::unique_ptr<DatabaseWorld> world;
    std::string url;
};

class EachDatabase : public DatabaseLoop, public ::testing::WithParamInterface<Kind> {
  protected:
    void SetUp() override {
        DatabaseLoop::SetUp();
        use(GetParam());
    }
};

// Two receives of one name are two transfers, the records of both in the file's table; what
// came of each store is in its log line and in the environment of the program run after it.
TEST_P(EachDatabase, TwoReceivesOfOneNameAreTwoTransfersWithTheRecordsOfBoth) {
    dir.write("terminal/a/STOCK.DAT", records('A', 2));
    dir.write("terminal/b/STOCK.DAT", records('B', 3));
    dir.write("after.sh", "#!/bin/sh\necho \"$OSTREL_STORED\" >>\"$0.calls\"\n");
    fs::permissions(dir / "after.sh", fs::perms(0755));

    const Finished loop =
        receive_in_turn({"a/STOCK.DAT", "b/STOCK.DAT"}, {"--run", dir / "after.sh"});

    EXPECT_EQ(loop.status, 75) << loop.err;
    EXPECT_EQ(value_of("SELECT count(*) FROM ostrel_transfers"), "2");
    EXPECT_EQ(value_of("SELECT count(*) FROM stock"), "5");
    EXPECT_EQ(value_of("SELECT count(DISTINCT transfer_id) FROM stock"), "2");
    EXPECT_EQ(value_of("SELECT field1 FROM stock WHERE transfer_id = (SELECT max(transfer_id) FROM "
                       "stock) AND record = 3"),
              "B00003");
    EXPECT_EQ(value_of("SELECT min(file) || ' ' || min(records) || ' ' || max(records) FROM "
                       "ostrel_transfers"),
              dir / "pc/STOCK.DAT" + " 2 3");
    EXPECT_EQ(dir.read("after.sh.calls"), "stored\nstored\n");
    const std::vector<nlohmann::json> lines = stored_lines(dir.read("log"));
    ASSERT_EQ(lines.size(), 2U);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(lines[i]["stored"], "stored");
        EXPECT_EQ(value_of("SELECT records FROM ostrel_transfers WHERE id = '" +
                           lines[i]["transfer_id"].get<std::string>() + "'"),
                  i == 0 ? "2" : "3");
    }
    EXPECT_TRUE(spool_empty());
}

// What the terminal sent, stored and read back from the database, is the file the terminal takes
// back, byte for byte.
TEST_P(EachDatabase, RoundTripThroughTheDatabaseGivesTheSameFile) {
    const std::string file =
        "100234Bolts M6 x 20       00250\r\n"
        "100235M\x81ller, \"hex\"; 6 mm 01200\r\n"
        "100236\xab Zoll 'x'          7    \r\n";
    dir.write("terminal/a/STOCK.DAT", file);
    ASSERT_EQ(receive_in_turn({"a/STOCK.DAT"}, {"--encoding", "CP437"}).status, 75);
    ASSERT_EQ(value_of("SELECT count(*) FROM stock"), "3");

    const Finished imported =
        run_program({program_path("ostrel"), "import", "--from", url, "--table", "stock", "-o",
                     dir / "back/STOCK.DAT", "--fields", "6,20,5", "--encoding", "CP437",
                     "--settings", dir / "ostrel.ini"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    start_terminal({"receive", "--dir", dir / "terminal/b"});
    const Finished sent = run_ostrel({"send", dir / "back/STOCK.DAT"});
    ASSERT_EQ(sent.status, 0) << sent.out << sent.err;
    EXPECT_EQ(terminal->wait().status, 0);
    EXPECT_EQ(dir.read("terminal/b/STOCK.DAT"), file);
}

// While the database is down the transfers wait in the spool, and a loop stores them, each once,
// when it is back: one that was running while it was down tries again after a pause.
TEST_P(EachDatabase, TransfersWaitWhileTheDatabaseIsDownAndAreStoredOnceWhenItIsBack) {
    dir.write("terminal/a/STOCK.DAT", records('A', 2));
    dir.write("terminal/b/STOCK.DAT", records('B', 3));
    // The table is there already, so that a database that is back has something to look at.
    ASSERT_EQ(receive_in_turn({"a/STOCK.DAT"}).status, 75);
    take_database_away();

    const Finished loop = receive_in_turn({"a/STOCK.DAT", "b/STOCK.DAT"});
    EXPECT_EQ(loop.status, 75) << loop.err;
    const std::vector<nlohmann::json> lines = stored_lines(dir.read("log"));
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[1]["stored"], "waiting");
    EXPECT_EQ(lines[2]["stored"], "waiting");
    EXPECT_NE(loop.err.find("the transfer waits in the spool"), std::string::npos) << loop.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(spool()), fs::directory_iterator()), 2);

    // A loop that finds the database still down tries again, after a pause, once it is back.
    PseudoTerminal silent;
    Background later(loop_argv(silent.device()));
    for (std::string line = later.read_error_line(LINE_WAIT_MS);
         line.find("waits in the spool") == std::string::npos;
         line = later.read_error_line(LINE_WAIT_MS)) {
        ASSERT_FALSE(line.empty()) << "the loop never tried the database";
    }
    bring_database_back();
    for (int i = 0; i < 400 && !spool_empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(later.pid(), SIGTERM);
    const Finished ended = later.wait();
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_NE(ended.err.find("after waiting"), std::string::npos) << ended.err;
    EXPECT_EQ(value_of("SELECT count(*) FROM ostrel_transfers"), "3");
    EXPECT_EQ(value_of("SELECT count(*) FROM stock"), "7");
    // In the order they came: the id of the later receive of the name is the greater.
    EXPECT_EQ(value_of("SELECT field1 FROM stock WHERE transfer_id = (SELECT max(transfer_id) FROM "
                       "stock) AND record = 3"),
              "B00003");
}

// A loop killed after the pair took its names and before its store leaves the transfer in the
// spool, and the next loop stores it, once.
TEST_P(EachDatabase, ALoopKilledBeforeTheStoreLeavesTheTransferForTheNextOne) {
    take_database_away();
    dir.write("terminal/a/STOCK.DAT", records('A', 4));
    start_terminal({"send", dir / "terminal/a/STOCK.DAT", "--fields", "6,20,5"});
    Background loop(loop_argv(device));
    ASSERT_EQ(loop.read_line(LINE_WAIT_MS), NORMAL_END);
    loop.stop();
    loop.wait();
    ASSERT_EQ(std::distance(fs::directory_iterator(spool()), fs::directory_iterator()), 1);

    bring_database_back();
    EXPECT_EQ(loop_until([&] { return spool_empty(); }).status, 0);
    EXPECT_EQ(value_of("SELECT count(*) FROM ostrel_transfers"), "1");
    EXPECT_EQ(value_of("SELECT count(*) FROM stock"), "4");
}

// A table of another shape refuses the transfer, which stays in the spool with why, and holds up
// no other.
TEST_P(EachDatabase, ATableOfAnotherShapeRefusesItsTransfersAndHoldsUpNoOther) {
    dir.write("terminal/a/STOCK.DAT", records('A', 2));
    dir.write("terminal/a/OTHER.DAT", records('C', 1));
    ASSERT_EQ(receive_in_turn({"a/OTHER.DAT"}).status, 75);
    ASSERT_TRUE(world->run("CREATE TABLE stock (transfer_id text, record integer, item text)"));

    const Finished loop = receive_in_turn({"a/STOCK.DAT", "a/OTHER.DAT"});

    EXPECT_EQ(loop.status, 75) << loop.err;
    const std::vector<nlohmann::json> lines = stored_lines(dir.read("log"));
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[1]["stored"], "refused");
    EXPECT_EQ(lines[2]["stored"], "stored");
    const std::string cause = lines[1]["causes"][0];
    EXPECT_NE(cause.find("table stock: its columns are transfer_id, record, item; the records need "
                         "transfer_id, record, field1, field2, field3"),
              std::string::npos)
        << cause;
    EXPECT_EQ(value_of("SELECT count(*) FROM stock"), "0");
    EXPECT_EQ(value_of("SELECT count(*) FROM other"), "2");
    const fs::path entry = *fs::directory_iterator(spool());
    EXPECT_EQ(dir.read("pc/.ostrel-spool/" + entry.filename().string() + "/STOCK.DAT"),
              records('A', 2));
    EXPECT_NE(dir.read("pc/.ostrel-spool/" + entry.filename().string() + "/refused")
                  .find("its columns are"),
              std::string::npos);
}

// The terminals' bytes are text only through their code page; NUL is text in none.
TEST_P(EachDatabase, ValuesAreStoredAsTextAndNulIsRefused) {
    dir.write("terminal/a/STOCK.DAT", "100234O'Hara, \"hex\"; --   00250\r\n");
    dir.write("terminal/b/STOCK.DAT", std::string("100235Nu\0ts               01200\r\n", 33));
    const Finished loop = receive_in_turn({"a/STOCK.DAT", "b/STOCK.DAT"});
    EXPECT_EQ(loop.status, 75) << loop.err;
    EXPECT_EQ(value_of("SELECT field2 FROM stock"), "O'Hara, \"hex\"; --");
    const std::vector<nlohmann::json> lines = stored_lines(dir.read("log"));
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0]["stored"], "stored");
    EXPECT_EQ(lines[1]["stored"], "refused");
    EXPECT_NE(
        lines[1]["causes"][0].get<std::string>().find("record 1, field 2: byte 3 (0x00) is NUL"),
        std::string::npos)
        << lines[1]["causes"][0];
}

INSTANTIATE_TEST_SUITE_P(Databases, EachDatabase, ::testing::Values(Kind::sqlite, Kind::postgresql),
                         [](const auto& info) { return kind_name(info.param); });

// A store held up for as long as the test likes (a commit that waits for a lock the test holds)
// holds up no terminal: the next one is answered and its file received meanwhile.
TEST_F(DatabaseLoop, ACommitThatTakesLongHoldsUpNoTerminal) {
    use(Kind::postgresql);
    dir.write("terminal/a/STOCK.DAT", records('A', 2));
    dir.write("terminal/b/STOCK.DAT", records('B', 3));
    ASSERT_TRUE(world->server()->run_sql(
        "CREATE TABLE ostrel_transfers (id text PRIMARY KEY, time text NOT NULL, port text, file "
        "text NOT NULL, records integer NOT NULL, bytes bigint NOT NULL, sha256 text NOT NULL);"
        "CREATE FUNCTION held() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_advisory_lock(4242); PERFORM pg_advisory_unlock(4242); RETURN NULL; END $$;"
        "CREATE CONSTRAINT TRIGGER held AFTER INSERT ON ostrel_transfers DEFERRABLE INITIALLY "
        "DEFERRED FOR EACH ROW EXECUTE FUNCTION held()"))
        << world->server()->why();
    PGconn* holder = PQconnectdb(world->server()->url().c_str());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
    PQclear(PQexec(holder, "SELECT pg_advisory_lock(4242)"));

    start_terminal(
        {"send", dir / "terminal/a/STOCK.DAT", dir / "terminal/b/STOCK.DAT", "--fields", "6,20,5"});
    Background loop(loop_argv(device));
    EXPECT_EQ(loop.read_line(LINE_WAIT_MS), NORMAL_END);
    EXPECT_EQ(loop.read_line(LINE_WAIT_MS), NORMAL_END);
    EXPECT_EQ(value_of("SELECT count(*) FROM ostrel_transfers"), "0");

    PQclear(PQexec(holder, "SELECT pg_advisory_unlock(4242)"));
    PQfinish(holder);
    const Finished ended = loop.wait();
    EXPECT_EQ(ended.status, 75) << ended.err;
    EXPECT_EQ(value_of("SELECT count(*) FROM ostrel_transfers"), "2");
    EXPECT_EQ(value_of("SELECT count(*) FROM stock"), "5");
}

// A loop that waits for its device (the link of a cradle whose terminal went) still follows its
// store: a transfer that waited for the database is stored, and said so, while the loop waits.
TEST_F(DatabaseLoop, TheStoreGoesOnWhileTheLoopWaitsForItsDevice) {
    use(Kind::sqlite);
    dir.write("terminal/a/STOCK.DAT", records('A', 2));
    dir.write("terminal/b/STOCK.DAT", records('B', 3));
    // The table is there already, so that a database that is back has something to look at.
    ASSERT_EQ(receive_in_turn({"a/STOCK.DAT"}).status, 75);
    take_database_away();
    start_terminal({"send", dir / "terminal/b/STOCK.DAT", "--fields", "6,20,5"});
    const PseudoTerminalHold held(device);
    const std::string cradle = dir / "cradle";
    fs::create_symlink(device, cradle);
    Background loop(loop_argv(cradle));
    std::string said;
    ASSERT_TRUE(loop.await_error_line("waiting for it under this name", LINE_WAIT_MS, said))
        << said;

    bring_database_back();
    const bool stored = loop.await_error_line("after waiting", LINE_WAIT_MS, said);
    kill(loop.pid(), SIGTERM);
    const Finished ended = loop.wait();

    EXPECT_TRUE(stored) << said << ended.err;
    EXPECT_EQ(ended.status, 0) << said << ended.err;
    EXPECT_EQ(value_of("SELECT count(*) FROM stock"), "5");
    EXPECT_TRUE(spool_empty());
}

}  // namespace
