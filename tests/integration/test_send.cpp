#include <signal.h>

#include <filesystem>

#include "session.h"

namespace {

const char* const STOCK =
    "100234Bolts M6 x 20       00250\r\n"
    "100235Nuts M6             01200\r\n";

class SendSession : public Session {
  protected:
    void SetUp() override { std::filesystem::create_directory(dir / "terminal"); }
};

TEST_F(SendSession, DataFileWithItsFieldFileArrivesWhole) {
    dir.write("STOCK.DAT", STOCK);
    dir.write("STOCK.FLD", "file STOCK.DAT\r\nfields 6 20 5\r\n");
    start_terminal({"receive", "--dir", dir / "terminal"});

    const Finished sent = run_ostrel({"send", dir / "STOCK.DAT"});

    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.out, "Communication Normal End.\n");
    const Finished seen = terminal->wait();
    EXPECT_EQ(seen.status, 0) << seen.out << seen.err;
    EXPECT_NE(seen.out.find("heading STOCK.DAT records=2 fields=6,20,5"), std::string::npos)
        << seen.out;
    EXPECT_EQ(dir.read("terminal/STOCK.DAT"), STOCK);
}

TEST_F(SendSession, ProgramFileIsPaddedToItsRecordLength) {
    dir.write("prog.pd3", "10 PRINT\r\n");
    start_terminal({"receive", "--dir", dir / "terminal"});

    const Finished sent = run_ostrel({"send", dir / "prog.pd3"});

    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(terminal->wait().status, 0);
    EXPECT_EQ(dir.read("terminal/PROG.PD3"), "10 PRINT" + std::string(120, '0') + "\r\n");
}

TEST_F(SendSession, TextRefusedByTheTerminalIsSentAgain) {
    dir.write("STOCK.DAT", STOCK);
    start_terminal({"receive", "--dir", dir / "terminal", "--nak-text", "2:3"});

    const Finished sent = run_ostrel({"send", dir / "STOCK.DAT", "--fields", "6,20,5"});

    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(terminal->wait().status, 0);
    EXPECT_EQ(dir.read("terminal/STOCK.DAT"), STOCK);
}

TEST_F(SendSession, TerminalThatGivesUpEndsTheSendWithItsResult) {
    dir.write("STOCK.DAT", STOCK);
    start_terminal({"receive", "--dir", dir / "terminal", "--eot-text", "1"});

    const Finished sent = run_ostrel({"send", dir / "STOCK.DAT", "--fields", "6,20,5"});

    EXPECT_EQ(sent.status, 55);
    EXPECT_EQ(sent.out, "55 : Communication error.\n");
}

TEST_F(SendSession, MissingFileAndBadNameSendNothing) {
    dir.write("TOOLONGNAME.DAT", STOCK);
    start_terminal({"receive", "--dir", dir / "terminal"});

    const Finished missing = run_ostrel({"send", dir / "NOSUCH.DAT", "--fields", "6,20,5"});
    const Finished bad_name = run_ostrel({"send", dir / "TOOLONGNAME.DAT", "--fields", "6,20,5"});

    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, " 1 : Designated file not found.\n");
    EXPECT_EQ(bad_name.status, 2);
    EXPECT_EQ(bad_name.out, " 2 : File name entered in wrong format.\n");
    terminal->stop();
    EXPECT_EQ(terminal->wait().out.find("enq"), std::string::npos) << "a byte reached the terminal";
}

TEST_F(SendSession, DataFileWithoutLengthsAndNoTerminalToAskIsCancelled) {
    dir.write("STOCK.DAT", STOCK);
    start_terminal({"receive", "--dir", dir / "terminal"});

    const Finished sent = run_ostrel({"send", dir / "STOCK.DAT"});

    EXPECT_EQ(sent.status, 91);
    EXPECT_EQ(sent.out, "");
    EXPECT_NE(sent.err.find("--fields"), std::string::npos) << sent.err;
}

TEST_F(SendSession, InterruptAbortsLikeTheAbortButton) {
    dir.write("STOCK.DAT", STOCK);
    start_terminal({"receive", "--dir", dir / "terminal", "--silent"});
    std::vector<std::string> argv = {program_path("ostrel"),
                                     "send",
                                     dir / "STOCK.DAT",
                                     "--fields",
                                     "6,20,5",
                                     "--port",
                                     device,
                                     "--settings",
                                     dir / "ostrel.ini"};
    Background ostrel(argv);
    usleep(500'000);  // well inside the first wait for an answer to ENQ

    kill(ostrel.pid(), SIGINT);
    const Finished sent = ostrel.wait();

    EXPECT_EQ(sent.status, 90);
    EXPECT_EQ(sent.out, "90 : Aborted by break key.\n");
}

TEST(CommandLine, UsageErrorsExitWith64) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"send"},
                                                      {"send", "X.DAT", "--baud", "1234"},
                                                      {"send", "X.DAT", "--parity", "x"},
                                                      {"receive", "--bogus"},
                                                      {"nothing"}}) {
        std::vector<std::string> argv = {program_path("ostrel")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const Finished run = run_program(argv);
        EXPECT_EQ(run.status, 64) << arguments.back();
        EXPECT_FALSE(run.err.empty());
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
