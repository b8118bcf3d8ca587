#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "session.h"

namespace {

// Two records of 31 characters, split as 6, 20 and 5: "100234", the name filled up with blanks to
// 20, and "00250". The lengths given in the .FLD files and with --fields have to add up to this.
const char* const STOCK =
    "100234Bolts M6 x 20       00250\r\n"
    "100235Nuts M6             01200\r\n";

class SendSession : public Session {
  protected:
    // The terminal is given this folder with --dir, so it is made before any test starts one.
    void SetUp() override { std::filesystem::create_directory(dir / "terminal"); }
};

// No --fields is given, so the lengths can only come from the STOCK.FLD beside the data. The
// heading that the terminal reports shows that they were read: 2 records with fields 6,20,5.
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

// The 8 characters of "10 PRINT" are filled up with 120 zeros to the record length of 128. The
// lower-case name also arrives in capitals, as PROG.PD3.
TEST_F(SendSession, ProgramFileIsPaddedToItsRecordLength) {
    dir.write("prog.pd3", "10 PRINT\r\n");
    start_terminal({"receive", "--dir", dir / "terminal"});

    const Finished sent = run_ostrel({"send", dir / "prog.pd3"});

    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(terminal->wait().status, 0);
    EXPECT_EQ(dir.read("terminal/PROG.PD3"), "10 PRINT" + std::string(120, '0') + "\r\n");
}

// Comparing the whole file shows both that the refused record was sent again and that no record
// was stored twice or left out.
TEST_F(SendSession, TextRefusedByTheTerminalIsSentAgain) {
    dir.write("STOCK.DAT", STOCK);
    start_terminal({"receive", "--dir", dir / "terminal", "--nak-text", "2:3"});

    const Finished sent = run_ostrel({"send", dir / "STOCK.DAT", "--fields", "6,20,5"});

    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(terminal->wait().status, 0);
    EXPECT_EQ(dir.read("terminal/STOCK.DAT"), STOCK);
}

// The terminal ends the transfer by itself, and the number in the result line is the exit status
// too.
TEST_F(SendSession, TerminalThatGivesUpEndsTheSendWithItsResult) {
    dir.write("STOCK.DAT", STOCK);
    start_terminal({"receive", "--dir", dir / "terminal", "--eot-text", "1"});

    const Finished sent = run_ostrel({"send", dir / "STOCK.DAT", "--fields", "6,20,5"});

    EXPECT_EQ(sent.status, 55);
    EXPECT_EQ(sent.out, "55 : Communication error.\n");
}

// Both commands run against the same terminal, which is still waiting afterwards because neither
// got as far as the port. It therefore has to be stopped before its output can be read, and that
// output may not mention an enq. One-digit results are padded to two places, hence the blank
// before 1 and 2.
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

// There is neither a .FLD file nor --fields, and no terminal window in which to ask the user. The
// send ends with 91 and no result line, and the error output names the option that would help.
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
    // The command is put together by hand because the test needs a Background with a process id to
    // signal; run_ostrel() comes back only after the program has ended.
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

    // The terminal is silent, so nothing but the signal can end the send this early. A single send
    // reports the abort as its status, 90, where a receive loop ends with 0.
    kill(ostrel.pid(), SIGINT);
    const Finished sent = ostrel.wait();

    EXPECT_EQ(sent.status, 90);
    EXPECT_EQ(sent.out, "90 : Aborted by break key.\n");
}

// Three files for one command: two data files with their .FLD and a program file between them.
class SeveralFiles : public SendSession {
  protected:
    // The base class makes the terminal's folder first, since the terminal is started at the end
    // of this method. With --count 0 it takes one transfer after another and does not leave by
    // itself, so headings() has to stop it.
    void SetUp() override {
        SendSession::SetUp();
        dir.write("STOCK.DAT", STOCK);
        dir.write("STOCK.FLD", "file STOCK.DAT\r\nfields 6 20 5\r\n");
        dir.write("prog.pd3", "10 PRINT\r\n");
        dir.write("ITEMS.DAT", STOCK);
        dir.write("ITEMS.FLD", "file ITEMS.DAT\r\nfields 6 20 5\r\n");
        start_terminal({"--count", "0", "receive", "--dir", dir / "terminal"});
    }

    // The headings the terminal took, in order.
    std::vector<std::string> headings() {
        // Stopping comes first, because waiting for a terminal that expects more files would not
        // end. A test can thus ask for the headings once, after its last send.
        terminal->stop();
        std::vector<std::string> names;
        const std::string out = terminal->wait().out;
        for (std::size_t at = out.find("heading "); at != std::string::npos;
             at = out.find("heading ", at + 1)) {
            // Takes the word after "heading ", which is 8 characters long. For "heading STOCK.DAT
            // records=2" at 0 the next blank is at 17, and 17 - 0 - 8 gives the 9 characters of
            // the name.
            names.push_back(out.substr(at + 8, out.find(' ', at + 8) - at - 8));
        }
        return names;
    }
};

TEST_F(SeveralFiles, GoInTurnEachWithItsOwnTransferAndResultLine) {
    const Finished sent =
        run_ostrel({"send", dir / "STOCK.DAT", dir / "prog.pd3", dir / "ITEMS.DAT"});

    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.out,
              "Communication Normal End.\nCommunication Normal End.\nCommunication Normal End.\n");
    // The order of the headings shows that the files went in the order of the arguments, which the
    // three equal result lines cannot tell.
    EXPECT_EQ(headings(), (std::vector<std::string>{"STOCK.DAT", "PROG.PD3", "ITEMS.DAT"}));
    EXPECT_EQ(dir.read("terminal/STOCK.DAT"), STOCK);
    EXPECT_EQ(dir.read("terminal/PROG.PD3"), "10 PRINT" + std::string(120, '0') + "\r\n");
    EXPECT_EQ(dir.read("terminal/ITEMS.DAT"), STOCK);
}

// One way of running the command with a missing file in the middle, with the result lines and the
// headings that it should lead to.
struct FailureCase {
    bool keep_going;
    const char* out;
    std::vector<std::string> headings;
};

class SeveralFilesWithAFailure : public SeveralFiles,
                                 public ::testing::WithParamInterface<FailureCase> {};

// The second file is missing: the command stops there unless it keeps going, and its result is
// the first failure's either way.
TEST_P(SeveralFilesWithAFailure, EndsWithTheFirstFailuresResult) {
    // The missing file stands between two good ones, so the third tells whether the command went
    // on. NOSUCH.DAT does not appear among the headings in either case.
    std::vector<std::string> arguments = {"send",           dir / "STOCK.DAT", dir / "NOSUCH.DAT",
                                          dir / "prog.pd3", "--fields",        "6,20,5"};
    if (GetParam().keep_going) {
        arguments.push_back("--keep-going");
    }

    const Finished sent = run_ostrel(arguments);

    // The status stays 1 even if the last file was sent well; a later success does not cover an
    // earlier failure.
    EXPECT_EQ(sent.status, 1) << sent.err;
    EXPECT_EQ(sent.out, GetParam().out);
    EXPECT_EQ(headings(), GetParam().headings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeveralFilesWithAFailure,
    ::testing::Values(FailureCase{false,
                                  "Communication Normal End.\n 1 : Designated file not found.\n",
                                  {"STOCK.DAT"}},
                      FailureCase{true,
                                  "Communication Normal End.\n 1 : Designated file not found.\n"
                                  "Communication Normal End.\n",
                                  {"STOCK.DAT", "PROG.PD3"}}),
    [](const auto& info) { return info.param.keep_going ? "KeepGoing" : "StopAtTheFirst"; });

struct UsageCase {
    std::vector<std::string> arguments;
    const char* line;  // on standard error
};

// Every usage error is one line of the program's own form, what is wrong and what to do, and 64.
TEST(CommandLine, UsageErrorsAreOneLineAndExitWith64) {
    const UsageCase cases[] = {
        {{"send"}, "ostrel: send: name the FILE to send; see ostrel help send"},
        {{"send", "X.DAT", "--baud", "9601"},
         "ostrel: --baud 9601: not a rate of the line; one of 300 600 1200 2400 4800 7200 9600 "
         "14400 19200 38400 57600 115200"},
        {{"--baud", "abc", "send", "X.DAT"},
         "ostrel: --baud abc: not a rate of the line; one of 300 600 1200 2400 4800 7200 9600 "
         "14400 19200 38400 57600 115200"},
        {{"send", "X.DAT", "--parity", "x"}, "ostrel: --parity x: no such parity; one of n o e"},
        {{"receive", "--lop"},
         "ostrel: --lop: no such option of receive; did you mean --loop? see ostrel help receive"},
        {{"send", "X.DAT", "--port"}, "ostrel: --port: wants a value; give --port DEVICE|COMn|URL"},
        {{"send", "X.DAT", "--max-time", "0"},
         "ostrel: --max-time 0: not a number of seconds above 0; such as 30 or 2.5"},
        {{"sned"},
         "ostrel: sned: no such command; did you mean send? ostrel help lists the commands"},
        {{"--port", "/dev/null"},
         "ostrel: name a command for --port; ostrel help lists the commands"},
        {{}, "ostrel: name a command; ostrel help lists the commands"},
        {{"help", "nothing"}, "ostrel: nothing: no such command; ostrel help lists the commands"},
    };
    for (const UsageCase& usage : cases) {
        std::vector<std::string> argv = {program_path("ostrel")};
        argv.insert(argv.end(), usage.arguments.begin(), usage.arguments.end());
        const Finished run = run_program(argv);
        EXPECT_EQ(run.status, 64) << usage.line;
        EXPECT_EQ(run.err, std::string(usage.line) + "\n");
        EXPECT_EQ(run.out, "");
    }
}

// A command's options may stand before its word as well as after it.
TEST_F(SendSession, OptionsMayComeBeforeTheCommandWord) {
    dir.write("STOCK.DAT", STOCK);
    start_terminal({"receive", "--dir", dir / "terminal"});

    const Finished sent =
        run_program({program_path("ostrel"), "--port", device, "--fields", "6,20,5", "--settings",
                     dir / "ostrel.ini", "send", dir / "STOCK.DAT"});

    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.out, "Communication Normal End.\n");
    EXPECT_EQ(dir.read("terminal/STOCK.DAT"), STOCK);
}

// Given on both sides of the command word, an option counts with its later value: here the wrong
// port before the word and the right one after it, and the other way round.
TEST_F(SendSession, TheLaterOfAnOptionGivenTwiceCounts) {
    dir.write("STOCK.DAT", STOCK);
    start_terminal({"receive", "--dir", dir / "terminal"});

    const Finished right =
        run_ostrel({"--port", dir / "nosuch", "send", dir / "STOCK.DAT", "--fields", "6,20,5"});
    const Finished wrong = run_program({program_path("ostrel"), "--port", device, "send",
                                        dir / "STOCK.DAT", "--fields", "6,20,5", "--port",
                                        dir / "nosuch", "--settings", dir / "ostrel.ini"});

    EXPECT_EQ(right.status, 0) << right.err;
    EXPECT_EQ(wrong.status, 75) << wrong.err;
}

}  // namespace
