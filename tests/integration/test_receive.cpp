#include <filesystem>

#include "session.h"

namespace {

// Three records of 31 bytes, matching the lengths 6, 20 and 5; the description is expected to
// count them as 3.
const char* const STOCK =
    "100234Bolts M6 x 20       00250\r\n"
    "100235Nuts M6             01200\r\n"
    "100317Washers 6.4 mm      00875\r\n";

// Creates the folders in advance, because receiving into one that does not exist is an error and
// does not create it.
class ReceiveSession : public Session {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(dir / "terminal");
        std::filesystem::create_directory(dir / "pc");
    }
};

TEST_F(ReceiveSession, DataFileIsStoredUnderItsOwnNameWithItsDescription) {
    dir.write("terminal/STOCK.DAT", STOCK);
    start_terminal({"send", dir / "terminal/STOCK.DAT", "--fields", "6,20,5"});

    const Finished received = run_ostrel({"receive", dir / "pc"});

    EXPECT_EQ(received.status, 0) << received.err;
    EXPECT_EQ(received.out, "Communication Normal End.\n");
    EXPECT_EQ(terminal->wait().status, 0);
    EXPECT_EQ(dir.read("pc/STOCK.DAT"), STOCK);
    // The lengths went in as 6,20,5 and come out separated by blanks, in lines of a tab after the
    // key and CR LF at the end.
    const std::string description = dir.read("pc/STOCK.FLD");
    EXPECT_NE(description.find("file\tSTOCK.DAT\r\n"), std::string::npos) << description;
    EXPECT_NE(description.find("records\t3\r\nfields\t6 20 5\r\n"), std::string::npos)
        << description;
}

TEST_F(ReceiveSession, ProgramFileKeepsTheChosenNameOfItsKind) {
    // A program record here has 8 + 120 = 128 characters before its CR LF.
    const std::string record = "10 PRINT" + std::string(120, '0') + "\r\n";
    dir.write("terminal/PROG.PD3", record + record);
    start_terminal({"send", dir / "terminal/PROG.PD3"});

    const Finished received = run_ostrel({"receive", dir / "pc/other.pd3"});

    EXPECT_EQ(received.status, 0) << received.err;
    EXPECT_EQ(terminal->wait().status, 0);
    // The name was given in small letters and is stored in capitals. A program file has no field
    // lengths, so no .FLD file may appear beside it.
    EXPECT_EQ(dir.read("pc/OTHER.PD3"), record + record);
    EXPECT_FALSE(std::filesystem::exists(dir / "pc/OTHER.FLD"));
}

TEST_F(ReceiveSession, FileSentAndReceivedBackIsTheSame) {
    dir.write("pc/STOCK.DAT", STOCK);
    dir.write("pc/STOCK.FLD", "fields 6 20 5\r\n");
    start_terminal({"receive", "--dir", dir / "terminal"});
    ASSERT_EQ(run_ostrel({"send", dir / "pc/STOCK.DAT"}).status, 0);
    // The terminal has to finish before its copy is sent back, or the second half could start from
    // an incomplete file.
    ASSERT_EQ(terminal->wait().status, 0);

    // A new folder keeps the original in pc out of the way, so the comparison cannot be met by the
    // file that was there from the start.
    std::filesystem::create_directory(dir / "back");
    start_terminal({"send", dir / "terminal/STOCK.DAT", "--fields", "6,20,5"});
    const Finished received = run_ostrel({"receive", dir / "back"});
    ASSERT_EQ(received.status, 0) << received.err;

    EXPECT_EQ(dir.read("back/STOCK.DAT"), STOCK);
    // The description written after the receive is enough to send the file again.
    start_terminal({"receive", "--dir", dir / "terminal"});
    // No --fields is given, so the lengths can only come from back/STOCK.FLD.
    EXPECT_EQ(run_ostrel({"send", dir / "back/STOCK.DAT"}).status, 0);
}

// A site that links the received name to a place of its own keeps getting the data there.
TEST_F(ReceiveSession, ALinkAtTheNameStaysAndTheFileItLeadsToIsStored) {
    std::filesystem::create_directory(dir / "shared");
    dir.write("shared/stock.dat", "older contents\r\n");
    std::filesystem::create_symlink("../shared/stock.dat", dir / "pc/STOCK.DAT");
    dir.write("terminal/STOCK.DAT", STOCK);
    start_terminal({"send", dir / "terminal/STOCK.DAT", "--fields", "6,20,5"});

    const Finished received = run_ostrel({"receive", dir / "pc"});

    EXPECT_EQ(received.status, 0) << received.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "pc/STOCK.DAT"));
    EXPECT_EQ(dir.read("shared/stock.dat"), STOCK);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "shared"), {}), 1);
    EXPECT_NE(dir.read("pc/STOCK.FLD").find("file\tSTOCK.DAT"), std::string::npos);
}

TEST_F(ReceiveSession, ALinkThatLeadsNowhereIsRefusedAtTheHeading) {
    std::filesystem::create_symlink("../shared/stock.dat", dir / "pc/STOCK.DAT");
    dir.write("terminal/STOCK.DAT", STOCK);
    start_terminal({"send", dir / "terminal/STOCK.DAT", "--fields", "6,20,5"});

    const Finished received = run_ostrel({"receive", dir / "pc"});

    EXPECT_EQ(received.status, 71);
    EXPECT_EQ(received.err, "ostrel: " + dir / "pc/STOCK.DAT" +
                                ": a symbolic link that leads to nothing; make it lead to a file, "
                                "or remove it\n");
    EXPECT_NE(terminal->wait().out.find("heading answered EOT"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "pc/STOCK.DAT"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "pc"), {}), 1);
}

TEST_F(ReceiveSession, DamagedTextIsRefusedAndTheResentOneStored) {
    dir.write("terminal/STOCK.DAT", STOCK);
    start_terminal({"send", dir / "terminal/STOCK.DAT", "--fields", "6,20,5", "--bad-bcc", "2"});

    const Finished received = run_ostrel({"receive", dir / "pc"});

    EXPECT_EQ(received.status, 0) << received.err;
    // Equal contents show that the refused text was neither stored nor left out, and that the
    // resent one was stored once.
    EXPECT_EQ(dir.read("pc/STOCK.DAT"), STOCK);
}

TEST_F(ReceiveSession, FailedReceiveLeavesTheOlderFileAsItWas) {
    dir.write("pc/STOCK.DAT", "older contents\r\n");
    dir.write("terminal/STOCK.DAT", STOCK);
    start_terminal(
        {"send", dir / "terminal/STOCK.DAT", "--fields", "6,20,5", "--damaged-run", "10"});

    const Finished received = run_ostrel({"receive", dir / "pc"});

    EXPECT_EQ(received.status, 53);
    EXPECT_EQ(received.out, "53 : Communication error.\n");
    // Comparing the whole folder tree catches more than a changed file: a partial file or a
    // STOCK.FLD left behind would also fail the test.
    EXPECT_EQ(dir.snapshot(),
              (std::map<std::string, std::string>{{"pc/STOCK.DAT", "older contents\r\n"},
                                                  {"terminal/STOCK.DAT", STOCK}}));
}

}  // namespace
