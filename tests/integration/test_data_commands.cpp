// `ostrel export` and `ostrel import` as a user runs them: the data on standard output, every
// line of the log on standard error, the result code as the exit status.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "other_user.h"
#include "process.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* STOCK =
    "100234Bolts M6 x 20       00250\r\n"
    "100235M\x81ller, 6 mm        01200\r\n";

class DataCommandLine : public ::testing::Test {
  protected:
    Finished run_ostrel(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), program_path("ostrel"));
        arguments.insert(arguments.end(), {"--settings", dir / "ostrel.ini"});
        return run_program(arguments);
    }

    TempDir dir;
};

// Trace lines would spoil the data: they go to standard error with every other line of the log.
TEST_F(DataCommandLine, ExportWritesJsonLinesToStandardOutput) {
    dir.write("ostrel.ini", "[Secrets]\r\nVerbose=2\r\n");
    dir.write("STOCK.DAT", STOCK);
    dir.write("STOCK.FLD", "fields 6 20 5\r\n");

    const Finished exported = run_ostrel({"export", dir / "STOCK.DAT", "--format", "json",
                                          "--names", "ITEM,TEXT,QTY", "--encoding", "CP437"});

    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out,
              "{\"ITEM\":\"100234\",\"TEXT\":\"Bolts M6 x 20\",\"QTY\":\"00250\"}\n"
              "{\"ITEM\":\"100235\",\"TEXT\":\"M\xc3\xbcller, 6 mm\",\"QTY\":\"01200\"}\n");
    EXPECT_NE(exported.err.find(" >datlines()=2"), std::string::npos) << exported.err;
}

// JSON is text: the terminals' bytes that are no UTF-8 need their code page named.
TEST_F(DataCommandLine, ExportToJsonRefusesBytesThatAreNoUtf8) {
    dir.write("STOCK.DAT", STOCK);
    dir.write("STOCK.FLD", "fields 6 20 5\r\n");

    const Finished exported = run_ostrel({"export", dir / "STOCK.DAT", "--format", "json"});

    EXPECT_EQ(exported.status, 7);
    EXPECT_EQ(exported.out, "");
    EXPECT_EQ(exported.err,
              " 7 : Parameter mismatch.\nostrel: record 2, field 2: byte 2 (0x81) is no UTF-8: "
              "name the terminals' code page with --encoding (such as CP437)\n");
}

// A folder that takes no new file of this user, with an older pair that may be written: the file
// is written over, so every row is checked before the first record goes in.
TEST_F(DataCommandLine, ImportOverAnOlderFileChecksEveryRowFirst) {
    const std::string folder = dir / "shared";
    std::filesystem::create_directory(folder);
    dir.write("shared/ITEMS.DAT", "older     \r\n");
    dir.write("shared/ITEMS.FLD", "fields 10\r\n");
    for (const char* name : {"shared/ITEMS.DAT", "shared/ITEMS.FLD"}) {
        ASSERT_EQ(chmod((dir / name).c_str(), 0666), 0);
    }
    dir.write("BAD.CSV", "ITEM\r\nfirst\r\nsecond\r\nmuch too long\r\n");
    dir.write("GOOD.CSV", "ITEM\r\nfirst\r\nsecond\r\n");
    open_to_others(dir.path().string());
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    const auto before = dir.snapshot();
    const auto import = [&](const char* csv) {
        return run_program(
            as_other_user({program_path("ostrel"), "import", dir / csv, "-o", folder + "/ITEMS.DAT",
                           "--fields", "10", "--settings", dir / "ostrel.ini"}));
    };

    const Finished refused = import("BAD.CSV");
    EXPECT_EQ(refused.status, 6) << refused.err;
    EXPECT_EQ(dir.snapshot(), before);

    const Finished imported = import("GOOD.CSV");
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(dir.read("shared/ITEMS.DAT"), "first     \r\nsecond    \r\n");
    EXPECT_NE(dir.read("shared/ITEMS.FLD").find("records\t2\r\n"), std::string::npos);
    chmod(folder.c_str(), 0755);
}

TEST_F(DataCommandLine, RefusedImportTellsItsCauseAndWritesNothing) {
    dir.write("ITEMS.CSV",
              "ITEM,TEXT,QTY\r\n100234,Bolts,1\r\n100235,Nuts M6 with a long name,2\r\n");
    const auto before = dir.snapshot();

    const Finished imported =
        run_ostrel({"import", dir / "ITEMS.CSV", "-o", dir / "ITEMS.DAT", "--fields", "6,20,5"});

    EXPECT_EQ(imported.status, 6);
    EXPECT_EQ(imported.out, "");
    EXPECT_EQ(imported.err, " 6 : Record length is out of range.\nostrel: " + dir / "ITEMS.CSV" +
                                " line 3, column 2: a value of 24 bytes does not fit its field "
                                "of 20\n");
    EXPECT_EQ(dir.snapshot(), before);
}

TEST_F(DataCommandLine, ImportWithoutFieldLengthsIsAUsageError) {
    dir.write("ITEMS.CSV", "ITEM\r\n1\r\n");
    const Finished imported = run_ostrel({"import", dir / "ITEMS.CSV", "-o", dir / "ITEMS.DAT"});
    EXPECT_EQ(imported.status, 64);
    EXPECT_EQ(imported.err, "ostrel: import: give --fields LIST; see ostrel help import\n");
}

}  // namespace
