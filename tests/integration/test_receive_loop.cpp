#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pseudo_terminal.h"
#include "session.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* NORMAL_END = "Communication Normal End.";
constexpr const char* PORT_GONE = "75 : Designated Port not available.";

// `count` records of six characters, each the letter given and its number.
std::string records(char letter, int count) {
    // records('A', 2) gives "A00001\r\nA00002\r\n", so a record takes 8 bytes in the file. Only
    // the last digit counts, so the tenth record is "A00000" and the length stays at six however
    // many are asked for.
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += std::string(1, letter) + std::string(4, '0') + std::to_string(i % 10) + "\r\n";
    }
    return text;
}

// ostrel receive --loop against terminals that send file after file and then go, so that each
// loop ends by itself once its port is gone (75), or against a port where nothing answers.
class ReceiveLoop : public Session {
  protected:
    // Both folders have to exist before a test writes into them or starts a program on them.
    void SetUp() override {
        fs::create_directories(dir.path() / "pc");
        fs::create_directories(dir.path() / "terminal");
    }

    // `ostrel receive --loop <dir>/pc <options> --port <device> --settings <fresh file>`.
    std::vector<std::string> loop_argv(const std::vector<std::string>& options,
                                       const std::string& on_device) const {
        // The options go between the folder and --port. The settings file lies in the test's own
        // directory, so that the settings of whoever runs the tests cannot change a result.
        std::vector<std::string> argv = {program_path("ostrel"), "receive", "--loop", dir / "pc"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"--port", on_device, "--settings", dir / "ostrel.ini"});
        return argv;
    }

    // The terminal sends each of the files once, in turn, with the fields given, then goes.
    void send_in_turn(const std::vector<std::string>& files,
                      const std::vector<std::string>& extra = {}) {
        // File names are relative to the terminal folder and may hold a subfolder, such as
        // "a/STOCK.DAT". The one field of 6 matches the record length that records() writes; extra
        // comes last and carries options such as --delay.
        std::vector<std::string> arguments = {"send"};
        for (const std::string& file : files) {
            arguments.push_back(dir / ("terminal/" + file));
        }
        arguments.insert(arguments.end(), {"--fields", "6"});
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        start_terminal(arguments);
    }

    // Takes the snapshot of the whole test directory and keeps what lies under pc, without the
    // three characters of "pc/": "pc/ONE.DAT" becomes "ONE.DAT". The scripts, logs and settings
    // beside that folder therefore do not upset a comparison of its contents.
    std::map<std::string, std::string> pc_files() const {
        std::map<std::string, std::string> files;
        for (const auto& [name, contents] : dir.snapshot()) {
            if (name.starts_with("pc/")) {
                files[name.substr(3)] = contents;
            }
        }
        return files;
    }

    // The record count that the description of a received file gives.
    static std::string records_line(const std::string& description) {
        for (const std::string& line : lines_of(description)) {
            if (line.starts_with("record")) {
                return line;
            }
        }
        // A text that no count can equal, so that a description without the line fails the
        // comparison and shows why.
        return "(none)";
    }
};

// Two files give two normal ends, and the third result line comes from the attempt that finds the
// port gone. That last result is also the exit status, so 75 here is the expected end of a loop
// and no failed transfer.
TEST_F(ReceiveLoop, StoresFileAfterFileUntilThePortGoes) {
    dir.write("terminal/ONE.DAT", records('A', 2));
    dir.write("terminal/TWO.DAT", records('B', 3));
    send_in_turn({"ONE.DAT", "TWO.DAT"});

    const Finished loop = run_program(loop_argv({}, device));

    EXPECT_EQ(loop.status, 75) << loop.err;
    EXPECT_EQ(lines_of(loop.out), (std::vector<std::string>{NORMAL_END, NORMAL_END, PORT_GONE}));
    EXPECT_NE(loop.err.find("the device went away"), std::string::npos) << loop.err;
    EXPECT_EQ(dir.read("pc/ONE.DAT"), records('A', 2));
    EXPECT_EQ(dir.read("pc/TWO.DAT"), records('B', 3));
    // The count comes from the description that the receive wrote beside the data, and the CR is
    // still there because lines_of() splits at LF only.
    EXPECT_EQ(records_line(dir.read("pc/TWO.FLD")), "records\t3\r");
}

// Two folders let the terminal send two different files under one name. The 2 records of A arrive
// first and are moved to .~1~ when the 4 records of B are stored, and the description has to move
// along with its data.
TEST_F(ReceiveLoop, TheSameNameTwiceWithNumberedBackupsKeepsBothPairs) {
    fs::create_directories(dir.path() / "terminal/a");
    fs::create_directories(dir.path() / "terminal/b");
    dir.write("terminal/a/STOCK.DAT", records('A', 2));
    dir.write("terminal/b/STOCK.DAT", records('B', 4));
    send_in_turn({"a/STOCK.DAT", "b/STOCK.DAT"});

    const Finished loop = run_program(loop_argv({"--backup=numbered"}, device));

    EXPECT_EQ(lines_of(loop.out), (std::vector<std::string>{NORMAL_END, NORMAL_END, PORT_GONE}));
    const std::map<std::string, std::string> files = pc_files();
    std::set<std::string> names;
    for (const auto& [name, contents] : files) {
        names.insert(name);
    }
    // Comparing the whole set of names also catches a leftover file or a backup made of only one
    // half of a pair.
    EXPECT_EQ(names,
              (std::set<std::string>{"STOCK.DAT", "STOCK.FLD", "STOCK.DAT.~1~", "STOCK.FLD.~1~"}));
    EXPECT_EQ(dir.read("pc/STOCK.DAT"), records('B', 4));
    EXPECT_EQ(records_line(dir.read("pc/STOCK.FLD")), "records\t4\r");
    EXPECT_EQ(dir.read("pc/STOCK.DAT.~1~"), records('A', 2));
    EXPECT_EQ(records_line(dir.read("pc/STOCK.FLD.~1~")), "records\t2\r");
}

// The script appends one line per call to a file named after itself, with its argument count, its
// first argument and the four OSTREL_ variables between bars. Appending matters, since two calls
// are expected and a third or a missing one has to show.
TEST_F(ReceiveLoop, RunsTheProgramOncePerFileWithThePathAndTheEnvironment) {
    dir.write("terminal/ONE.DAT", records('A', 2));
    dir.write("terminal/PROG.PD3", std::string(128, '0') + "\r\n");
    send_in_turn({"ONE.DAT", "PROG.PD3"});
    // A failing program leaves the loop going.
    dir.write("after.sh",
              "#!/bin/sh\n"
              "printf '%s|%s|%s|%s|%s|%s\\n' \"$#\" \"$1\" \"$OSTREL_FILE\" \"$OSTREL_FLD\" "
              "\"$OSTREL_PORT\" \"$OSTREL_RECORDS\" >>\"$0.calls\"\n"
              "exit 3\n");
    // The script needs its execute bits, or the loop could not start it as a program.
    ASSERT_EQ(::chmod((dir / "after.sh").c_str(), 0755), 0);

    const Finished loop = run_program(loop_argv({"--run", dir / "after.sh"}, device));

    EXPECT_EQ(lines_of(loop.out), (std::vector<std::string>{NORMAL_END, NORMAL_END, PORT_GONE}));
    const std::string one = dir / "pc/ONE.DAT";
    const std::string prog = dir / "pc/PROG.PD3";
    // A data file comes with a description and its two records. The program file is one record of
    // 128 characters and has no description, so OSTREL_FLD is empty and two bars stand side by
    // side.
    EXPECT_EQ(lines_of(dir.read("after.sh.calls")),
              (std::vector<std::string>{
                  "1|" + one + "|" + one + "|" + (dir / "pc/ONE.FLD") + "|" + device + "|2",
                  "1|" + prog + "|" + prog + "||" + device + "|1"}));
    // The exit status 3 is reported on the error output with the script and the file it was given,
    // while the result lines above show that the second file was still received.
    EXPECT_NE(loop.err.find(dir / "after.sh" + " " + one + ": exit status 3"), std::string::npos)
        << loop.err;
}

// The terminal reads ONE.DAT but announces a name full of shell syntax. Were the path passed
// through a shell, the backquotes and $(ID) would be expanded and the recorded argument would
// differ from the announced name. The script uses printf with %s, so it writes its argument
// unchanged as well.
TEST_F(ReceiveLoop, TheNameFromTheTerminalReachesTheProgramAsItIsNeverAsACommand) {
    dir.write("terminal/ONE.DAT", records('A', 1));
    const std::string name = "`$(ID)`.DAT";
    send_in_turn({"ONE.DAT"}, {"--announce-name", name});
    dir.write("after.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >\"$0.calls\"\n");
    ASSERT_EQ(::chmod((dir / "after.sh").c_str(), 0755), 0);

    const Finished loop = run_program(loop_argv({"--run", dir / "after.sh"}, device));

    EXPECT_EQ(lines_of(loop.out), (std::vector<std::string>{NORMAL_END, PORT_GONE}));
    EXPECT_EQ(dir.read("after.sh.calls"), dir / ("pc/" + name) + "\n");
}

// One log is shared by a send and a loop, to show that both append lines of the same shape. Three
// are expected: the send, the received file, and the last attempt of the loop, which finds its
// port gone.
TEST_F(ReceiveLoop, EveryTransferLeavesALogLineWithEveryKey) {
    dir.write("terminal/ONE.DAT", records('A', 3));
    start_terminal({"receive", "--dir", dir / "terminal"});
    dir.write("pc/SENT.DAT", records('S', 2));
    const std::string log = dir / "transfers.log";
    ASSERT_EQ(run_ostrel({"send", dir / "pc/SENT.DAT", "--fields", "6", "--log", log}).status, 0);
    ASSERT_EQ(terminal->wait().status, 0);
    // Keeps the port of the send, because the next terminal is started before the log is compared
    // and device then stands for the port of the loop.
    const std::string sent_on = device;
    send_in_turn({"ONE.DAT"});

    const Finished loop = run_program(loop_argv({"--log", log}, device));
    ASSERT_EQ(loop.status, 75);

    const std::vector<std::string> lines = lines_of(dir.read("transfers.log"));
    // An assertion that ends the test, because the loop below uses the index of each line for the
    // three expected entries and a longer log would read past them.
    ASSERT_EQ(lines.size(), 3u);
    struct Expected {
        const char* command;
        std::string port;
        std::string file;
        int records, bytes, result;
        const char* message;
    };
    // The byte counts include the line ends: 2 records of 8 bytes make 16, and 3 make 24. The last
    // entry has no file, which the empty string stands for here and null in the log.
    const Expected expected[] = {
        {"send", sent_on, dir / "pc/SENT.DAT", 2, 16, 0, NORMAL_END},
        {"receive", device, dir / "pc/ONE.DAT", 3, 24, 0, NORMAL_END},
        {"receive", device, "", 0, 0, 75, PORT_GONE},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const nlohmann::json entry = nlohmann::json::parse(lines[i]);
        for (const char* key : {"time", "command", "port", "file", "records", "bytes", "result",
                                "message", "seconds", "causes"}) {
            EXPECT_TRUE(entry.contains(key)) << key;
        }
        const Expected& e = expected[i];
        EXPECT_EQ(entry["command"], e.command);
        EXPECT_EQ(entry["port"], e.port);
        if (e.file.empty()) {
            EXPECT_TRUE(entry["file"].is_null());
        } else {
            EXPECT_EQ(entry["file"], e.file);
        }
        EXPECT_EQ(entry["records"], e.records);
        EXPECT_EQ(entry["bytes"], e.bytes);
        EXPECT_EQ(entry["result"], e.result);
        EXPECT_EQ(entry["message"], e.message);
        EXPECT_TRUE(entry["seconds"].is_number());
        EXPECT_TRUE(entry["causes"].is_array());
        // 2026-03-01T14:05:09.250+01:00
        const std::string time = entry["time"];
        // The date takes 10 characters, the T one and the time with its milliseconds 12, which
        // puts the sign of the zone at index 23. Two digits follow, the colon is at 26, and two
        // more digits make 29.
        EXPECT_EQ(time.size(), 29u);
        EXPECT_EQ(time[10], 'T');
        EXPECT_TRUE(time[23] == '+' || time[23] == '-');
        EXPECT_EQ(time[26], ':');
    }
    // The entry for the lost port has to say why it failed, with exactly one cause.
    EXPECT_EQ(nlohmann::json::parse(lines[2])["causes"].size(), 1u);
}

TEST_F(ReceiveLoop, ATransferLongerThanTheTimeLimitEndsAsAbortAndTheLoopGoesOn) {
    dir.write("terminal/BIG.DAT", records('A', 40));
    dir.write("terminal/SMALL.DAT", records('B', 1));
    dir.write("pc/BIG.DAT", "older\r\n");
    // The terminal waits for an answer to its own EOT after the abort no longer than this.
    send_in_turn({"BIG.DAT", "SMALL.DAT"}, {"--delay", "50", "--timeout-ms", "300"});

    const Finished loop = run_program(loop_argv({"--max-time", "0.5"}, device));

    EXPECT_EQ(lines_of(loop.out),
              (std::vector<std::string>{"90 : Aborted by break key.", NORMAL_END, PORT_GONE}));
    EXPECT_NE(loop.err.find(device + ": the transfer reached its time limit of 0.5 s"),
              std::string::npos)
        << loop.err;
    // The aborted transfer leaves the older BIG.DAT untouched and adds no description for it. The
    // three files are that one, SMALL.DAT and SMALL.FLD.
    const std::map<std::string, std::string> after = pc_files();
    EXPECT_EQ(after.at("BIG.DAT"), "older\r\n");
    EXPECT_EQ(after.at("SMALL.DAT"), records('B', 1));
    EXPECT_EQ(after.size(), 3u);
}

// A bare --backup takes its kind from VERSION_CONTROL, in a receive of one file as in a loop.
TEST_F(ReceiveLoop, AOneShotReceiveKeepsABackupOfTheKindThatVersionControlNames) {
    dir.write("terminal/STOCK.DAT", records('A', 2));
    dir.write("pc/STOCK.DAT", "older\r\n");
    send_in_turn({"STOCK.DAT"});

    const Finished received = run_on_terminal(ostrel_argv({"receive", dir / "pc", "--backup"}),
                                              {"VERSION_CONTROL=never"});

    EXPECT_EQ(received.status, 0) << received.err;
    // With the kind "never" the backup is a simple one with a tilde, not a numbered one. STOCK.FLD
    // is compared with its own contents, so only its presence counts here.
    EXPECT_EQ(pc_files(),
              (std::map<std::string, std::string>{{"STOCK.DAT", records('A', 2)},
                                                  {"STOCK.DAT~", "older\r\n"},
                                                  {"STOCK.FLD", dir.read("pc/STOCK.FLD")}}));
}

// --suffix= names the empty suffix, which stands for ~ whatever SIMPLE_BACKUP_SUFFIX says; the
// PATH after it stays the PATH.
TEST_F(ReceiveLoop, AnEmptySuffixIsTakenForATilde) {
    dir.write("terminal/STOCK.DAT", records('A', 2));
    dir.write("pc/STOCK.DAT", "older\r\n");
    send_in_turn({"STOCK.DAT"});

    const Finished received =
        run_on_terminal(ostrel_argv({"receive", "--suffix=", dir / "pc"}),
                        {"VERSION_CONTROL=simple", "SIMPLE_BACKUP_SUFFIX=.bak"});

    EXPECT_EQ(received.status, 0) << received.err;
    EXPECT_EQ(pc_files(),
              (std::map<std::string, std::string>{{"STOCK.DAT", records('A', 2)},
                                                  {"STOCK.DAT~", "older\r\n"},
                                                  {"STOCK.FLD", dir.read("pc/STOCK.FLD")}}));
}

// What cannot work is said before the port is opened, as any usage error.
TEST_F(ReceiveLoop, OptionsThatCannotWorkAreUsageErrors) {
    const PseudoTerminal silent;
    dir.write("plain.sh", "#!/bin/sh\n");
    struct UsageCase {
        std::vector<std::string> options;
        const char* said;
    };
    const UsageCase cases[] = {
        {{"--backup=sometimes"}, "ostrel: --backup=sometimes: no such kind of backup"},
        {{"--run", dir / "missing.sh"}, "no such program"},
        {{"--run", "no-such-program-anywhere"}, "no such program on the PATH"},
        {{"--run", dir / "pc"}, "a folder, not a program"},
        {{"--run", dir / "plain.sh"}, "may not be run: it has no run permission for you"},
        {{"--log", dir / "no/such/folder/x.log"}, "no such file or directory"},
        {{"--log", dir / "pc"},
         "a folder, not a regular file; give --log a regular file, a new "
         "one, or - for standard error"},
        {{"--log", "/dev/null"}, "ostrel: /dev/null: a device, not a regular file"},
        {{"--max-time", "0"}, "not a number of seconds above 0"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.said);
        const Finished refused = run_program(loop_argv(c.options, silent.device()));
        EXPECT_EQ(refused.status, 64);
        EXPECT_NE(refused.err.find(c.said), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out, "");
    }
}

// A FIFO would hold the receive in its open until a reader came, and then at every line: it is
// refused before the port opens, even while something reads it.
TEST_F(ReceiveLoop, ALogThatIsAFifoIsAUsageError) {
    const PseudoTerminal silent;
    const std::string fifo = dir / "transfers.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    const Finished refused = run_program(loop_argv({"--log", fifo}, silent.device()));
    ::close(reader);

    EXPECT_EQ(refused.status, 64);
    EXPECT_NE(refused.err.find("ostrel: " + fifo + ": a pipe, not a regular file"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "");
}

// A service manager keeps standard error (journald): --log - puts the lines there.
TEST_F(ReceiveLoop, ALogOfADashGoesToStandardError) {
    dir.write("terminal/ONE.DAT", records('A', 2));
    send_in_turn({"ONE.DAT"});

    const Finished loop = run_program(loop_argv({"--log", "-"}, device));

    EXPECT_EQ(lines_of(loop.out), (std::vector<std::string>{NORMAL_END, PORT_GONE}));
    std::vector<nlohmann::json> logged;
    for (const std::string& line : lines_of(loop.err)) {
        if (line.starts_with("{")) {
            logged.push_back(nlohmann::json::parse(line));
        }
    }
    ASSERT_EQ(logged.size(), 2u) << loop.err;
    EXPECT_EQ(logged[0]["file"], dir / "pc/ONE.DAT");
    EXPECT_EQ(logged[1]["result"], 75);
    EXPECT_FALSE(fs::exists("-")) << "a file named - was made";
}

// A stop from a service manager, a closed terminal window or Ctrl-C.
class StopSignal : public ReceiveLoop, public ::testing::WithParamInterface<int> {};

// No terminal sends anything, so the signal meets a loop that has no transfer to abort. That is
// why there is no result line and the status is 0.
TEST_P(StopSignal, WhileWaitingEndsTheLoopWithZero) {
    const PseudoTerminal silent;
    Background loop(loop_argv({}, silent.device()));
    // Gives the loop up to 100 pauses of 20 ms, about 2 s, to open the port. A signal sent earlier
    // would meet the program while it starts and not while it waits.
    for (int i = 0; i < 100 && !has_open(loop.pid(), silent.device()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(has_open(loop.pid(), silent.device()));

    ASSERT_EQ(::kill(loop.pid(), GetParam()), 0);
    const Finished ended = loop.wait();

    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_EQ(ended.out, "");
}

// An older pair is in the folder and numbered backups are asked for, so an abort could leave a
// temporary file, a backup or a changed file. The whole folder is compared with its state before
// the transfer.
TEST_P(StopSignal, DuringATransferAbortsItLeavingTheFolderAsItWasThenEndsWithZero) {
    dir.write("terminal/STOCK.DAT", records('A', 60));
    dir.write("pc/STOCK.DAT", "older\r\n");
    dir.write("pc/STOCK.FLD", "field 6\r\n");
    const auto before = pc_files();
    send_in_turn({"STOCK.DAT"}, {"--delay", "50"});
    Background loop(loop_argv({"--backup=numbered"}, device));
    // Reads the terminal's event lines until the second record has gone through, so that the
    // signal falls inside the transfer. An empty line means that the terminal has ended, and
    // without the check the loop would go on reading for an event that cannot come.
    for (std::string line = terminal->read_line(); line != "text 00002 ok";
         line = terminal->read_line()) {
        ASSERT_FALSE(line.empty()) << "the terminal ended before its second record";
    }

    ASSERT_EQ(::kill(loop.pid(), GetParam()), 0);
    const Finished ended = loop.wait();

    // The aborted transfer gives its own result line with 90, but the loop was asked to stop and
    // did, so its status is 0.
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_EQ(ended.out, "90 : Aborted by break key.\n");
    EXPECT_EQ(pc_files(), before) << "a temporary file or a backup was left";
}

// Runs both tests once per signal. The names are spelled out because a test name may hold only
// letters, digits and underscores, and because they read better than a signal's number.
INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM  ? "Term"
                                                : info.param == SIGINT ? "Interrupt"
                                                                       : "HangUp");
                         });

// Two cradles received at once into one folder, both sending the same name, with one log.
TEST_F(ReceiveLoop, TwoLoopsOnTwoPortsIntoOneFolderCollideInNothing) {
    // Different record counts tell the two senders apart afterwards, since the file names are the
    // same on purpose.
    const std::map<char, int> sizes = {{'A', 3}, {'B', 5}};
    std::vector<std::unique_ptr<Background>> terminals;
    std::vector<std::string> devices;
    for (const auto& [letter, count] : sizes) {
        const std::string folder = std::string("terminal/") + letter;
        fs::create_directories(dir.path() / folder);
        dir.write(folder + "/STOCK.DAT", records(letter, count));
        const std::string file = dir / (folder + "/STOCK.DAT");
        terminals.push_back(std::make_unique<Background>(
            std::vector<std::string>{program_path("ostrel-terminal"), "--pty", "--delay", "5",
                                     "send", file, file, "--fields", "6"}));
        // The first line that a terminal prints is the device it can be reached at; an empty one
        // means that it did not start.
        devices.push_back(terminals.back()->read_line());
        ASSERT_FALSE(devices.back().empty());
    }
    const std::string log = dir / "transfers.log";
    const std::vector<std::string> options = {"--backup=numbered", "--log", log};
    // Both loops are started before either is waited for, so that they work in the folder at the
    // same time.
    Background first(loop_argv(options, devices[0]));
    Background second(loop_argv(options, devices[1]));
    const Finished ended[] = {first.wait(), second.wait()};

    for (const Finished& loop : ended) {
        EXPECT_EQ(lines_of(loop.out), (std::vector<std::string>{NORMAL_END, NORMAL_END, PORT_GONE}))
            << loop.err;
    }
    // Four generations of the pair, each file with its own description, two of each terminal.
    const std::map<std::string, std::string> files = pc_files();
    EXPECT_EQ(files.size(), 8u);
    // Which loop stores first is left to chance, so the contents are collected without regard to
    // generation. A multiset keeps the duplicates, as each terminal sends its file twice.
    std::multiset<std::string> stored;
    for (const char* generation : {"", ".~1~", ".~2~", ".~3~"}) {
        SCOPED_TRACE(std::string("STOCK.DAT") + generation);
        const auto data = files.find(std::string("STOCK.DAT") + generation);
        const auto description = files.find(std::string("STOCK.FLD") + generation);
        ASSERT_NE(data, files.end());
        ASSERT_NE(description, files.end());
        const int count = static_cast<int>(lines_of(data->second).size());
        // Ties each description to its own data: a pair mixed from both loops would show 3 records
        // in one file and 5 in the other.
        EXPECT_EQ(records_line(description->second), "records\t" + std::to_string(count) + "\r");
        stored.insert(data->second);
    }
    EXPECT_EQ(stored, (std::multiset<std::string>{records('A', 3), records('A', 3), records('B', 5),
                                                  records('B', 5)}));
    const std::vector<std::string> logged = lines_of(dir.read("transfers.log"));
    // Each loop logs its two files and the attempt that finds the port gone, which makes 2 times 3
    // lines. Lines of two writers that ran into each other would not parse as JSON.
    EXPECT_EQ(logged.size(), 6u);
    for (const std::string& line : logged) {
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
}

}  // namespace
