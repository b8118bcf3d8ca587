// `ostrel export --to` and `ostrel import --from` against real databases: a SQLite file and a
// PostgreSQL server of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "process.h"
#include "tests/database/database_world.h"
#include "tests/support/temp_dir.h"

namespace {

// Item (6), description (20), quantity (5) in the terminals' code page: quotes, commas, a
// semicolon, high bytes.
constexpr const char* STOCK =
    "100234Bolts M6 x 20       00250\r\n"
    "100235M\x81ller, \"hex\"; 6 mm 01200\r\n"
    "100236\xab Zoll 'x'          7    \r\n";

class DatabaseCommands : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(dir / "back");
        dir.write("STOCK.DAT", STOCK);
        dir.write("STOCK.FLD", "fields 6 20 5\r\n");
        world = std::make_unique<DatabaseWorld>(GetParam(), dir.path().string());
        ASSERT_EQ(world->fault(), "");
        url = world->url().text;
    }

    Finished run_ostrel(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), program_path("ostrel"));
        arguments.insert(arguments.end(), {"--settings", dir / "ostrel.ini"});
        return run_program(arguments);
    }

    TempDir dir;
    std::unique_ptr<DatabaseWorld> world;
    std::string url;
};

// What goes in comes back out: the same records, byte for byte, with a description a send reads.
TEST_P(DatabaseCommands, ExportedIntoTheDatabaseAndImportedBackIsTheSameFile) {
    const Finished exported = run_ostrel({"export", dir / "STOCK.DAT", "--to", url, "--names",
                                          "ITEM,TEXT,QTY", "--encoding", "CP437"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out + exported.err, "");

    const Finished imported =
        run_ostrel({"import", "--from", url, "--table", "stock", "-o", dir / "back/STOCK.DAT",
                    "--fields", "6,20,5", "--encoding", "CP437", "--names", "item,text,qty"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(dir.read("back/STOCK.DAT"), STOCK);
    EXPECT_NE(dir.read("back/STOCK.FLD").find("records\t3\r\nfields\t6 20 5\r\n"),
              std::string::npos);
}

TEST_P(DatabaseCommands, RefusalsLeaveTheDatabaseAsItWas) {
    // Without the code page, the terminals' bytes are no text.
    Finished run = run_ostrel({"export", dir / "STOCK.DAT", "--to", url});
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(run.err, " 7 : Parameter mismatch.\nostrel: " + dir / "STOCK.DAT" +
                           ": record 2, field 2: byte 2 (0x81) is no UTF-8: name the terminals' "
                           "code page with --encoding (such as CP437)\n");

    ASSERT_EQ(run_ostrel({"export", dir / "STOCK.DAT", "--to", url, "--encoding", "CP437"}).status,
              0);
    run = run_ostrel(
        {"export", dir / "STOCK.DAT", "--to", url, "--encoding", "CP437", "--fields", "26,5"});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.err, " 5 : Number of field length is out of range.\nostrel: " + url +
                           ", table stock: its columns are transfer_id, record, field1, field2, "
                           "field3; the records need transfer_id, record, field1, field2; name "
                           "the fields with --names as the table has them, or choose another "
                           "table\n");

    run = run_ostrel({"import", "--from", url, "--table", "stock", "-o", dir / "back/STOCK.DAT",
                      "--fields", "26,5"});
    EXPECT_EQ(run.status, 5);
    run = run_ostrel({"import", "--from", url, "--table", "stock", "-o", dir / "back/STOCK.DAT",
                      "--fields", "6,20,5", "--transfer", "20200101T000000.000000Z-0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "back"));
}

INSTANTIATE_TEST_SUITE_P(Databases, DatabaseCommands,
                         ::testing::Values(Kind::sqlite, Kind::postgresql),
                         [](const auto& info) { return kind_name(info.param); });

// Usage errors, before anything is opened: status 64 and why.
TEST(DatabaseCommandLine, MistakenOptionsAreUsageErrors) {
    TempDir dir;
    dir.write("STOCK.DAT", STOCK);
    struct Case {
        std::vector<std::string> arguments;
        std::string told;
    };
    const std::string file = dir / "STOCK.DAT";
    const std::string db = "sqlite:" + (dir / "site.db");
    const Case cases[] = {
        {{"export", file, "--to", db, "-o", dir / "X.CSV"},
         "ostrel: --output: cannot go with --to; see ostrel help export"},
        {{"export", file, "--to", db, "--format", "json"},
         "ostrel: --format: cannot go with --to; see ostrel help export"},
        {{"export", file, "--table", "stock"},
         "ostrel: --table: needs --to; see ostrel help export"},
        {{"export", file, "--to", "postgresql://clerk:s3cret@db.example/site"},
         "ostrel: --to: the URL holds a password"},
        {{"export", file, "--to", "mysql://db.example/site"},
         "ostrel: --to: no database URL: sqlite:PATH or postgresql://..."},
        {{"export", file, "--to", db, "--names", "ITEM,item,QTY"},
         "ostrel: --names: \"item\" is named twice (names are taken in lower case)"},
        {{"export", file, "--to", db, "--names", "ITEM,RECORD,QTY"},
         "ostrel: --names: \"record\" is a column that every table of records has already"},
        {{"export", file, "--to", db, "--table", "ostrel_transfers"},
         "ostrel: --table: \"ostrel_transfers\" is the table of the transfers themselves"},
        {{"import", dir / "X.CSV", "--from", db, "--table", "stock", "-o", file, "--fields", "3"},
         "ostrel: CSV: cannot go with --from; see ostrel help import"},
        {{"import", "--from", db, "-o", file, "--fields", "3"},
         "ostrel: --from: name the table to read with --table"},
        {{"import", "-o", file, "--fields", "3"},
         "ostrel: import: name the CSV file, or the database with --from"},
        {{"import", dir / "X.CSV", "-o", file, "--fields", "3", "--transfer", "x"},
         "ostrel: --transfer: needs --from; see ostrel help import"},
        {{"receive", dir.path().string(), "--store", db},
         "ostrel: --store: needs --loop; see ostrel help receive"},
        {{"receive", dir.path().string(), "--loop", "--encoding", "CP437"},
         "ostrel: --encoding: needs --store; see ostrel help receive"},
        {{"receive", dir.path().string(), "--loop", "--store", "postgres://c:s3cret@db/site"},
         "ostrel: --store: the URL holds a password"},
        {{"receive", dir.path().string(), "--loop", "--store", db, "--encoding", "NO-SUCH-PAGE"},
         "ostrel: --encoding: no code page NO-SUCH-PAGE on this system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.told);
        std::vector<std::string> argv = {program_path("ostrel")};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const Finished run = run_program(argv);
        EXPECT_EQ(run.status, 64);
        EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("s3cret"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "site.db"));
}

}  // namespace
