// ostrel.exe under Wine against the Linux ostrel-terminal: the terminal makes a pseudo-terminal
// pair, and the Wine prefix maps a COM port to its slave side, so that the Windows program goes
// through its own port code (CreateFile, SetCommState, overlapped reads and writes) to the line.
// scripts/test_windows.sh runs it with OSTREL_WINDOWS_BIN (the folder of ostrel.exe) and a
// WINEPREFIX of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/integration/process.h"
#include "tests/integration/pseudo_terminal.h"
#include "tests/network/terminal_server.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A COM number that no real port of the prefix takes.
constexpr const char* COM_PORT = "COM7";
constexpr const char* COM_LINK = "com7";

constexpr const char* WINDOW_MANAGER = "/usr/bin/openbox";

const char* const STOCK =
    "100234Bolts M6 x 20       00250\r\n"
    "100235Nuts M6             01200\r\n";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A Linux path as the Windows program names it: Wine's drive Z: is the root.
std::string windows_path(const std::string& path) {
    return "Z:" + path;
}

// The same with the system's own separators, as a program there is given it.
std::string windows_native(const std::string& path) {
    std::string native = windows_path(path);
    std::replace(native.begin(), native.end(), '/', '\\');
    return native;
}

std::string without_carriage_returns(std::string text) {
    std::erase(text, '\r');
    return text;
}

class WineSession : public ::testing::Test {
  protected:
    void SetUp() override {
        windows_bin = environment("OSTREL_WINDOWS_BIN");
        prefix = environment("WINEPREFIX");
        if (windows_bin.empty() || prefix.empty()) {
            GTEST_SKIP() << "run by scripts/test_windows.sh (OSTREL_WINDOWS_BIN, WINEPREFIX)";
        }
        fs::create_directory(dir / "terminal");
        fs::create_directory(dir / "pc");
    }

    // Starts `ostrel-terminal --pty <arguments>` and points the prefix's COM port at its device:
    // a terminal in its cradle, the cradle's adapter plugged in. The pair's number is held, so
    // that once the terminal ends no other pair takes it while the COM port still names it.
    void start_terminal(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {program_path("ostrel-terminal"), "--pty"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        terminal = std::make_unique<Background>(argv);
        terminal_device = terminal->read_line();
        ASSERT_FALSE(terminal_device.empty()) << "the terminal printed no device";
        held.push_back(std::make_unique<PseudoTerminalHold>(terminal_device));
        const fs::path link = fs::path(prefix) / "dosdevices" / COM_LINK;
        std::error_code ignored;
        fs::remove(link, ignored);
        fs::create_symlink(terminal_device, link);
    }

    // Runs `wine ostrel.exe <arguments> --port <port> --settings <fresh file>`; the output with
    // the console's CR LF as LF.
    Finished run_ostrel(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--port", port});
        return run_windows_program("ostrel.exe", arguments);
    }

    // `wine <program> <arguments> --settings <fresh file>`, the output with LF for CR LF.
    Finished run_windows_program(const char* program, const std::vector<std::string>& arguments) {
        Finished finished = run_windows(program, arguments);
        finished.out = without_carriage_returns(finished.out);
        finished.err = without_carriage_returns(finished.err);
        return finished;
    }

    // The same, its output as the program wrote it.
    Finished run_windows(const char* program, const std::vector<std::string>& arguments) {
        return run_program(windows_argv(program, arguments));
    }

    // `wine <program> <arguments> --settings <fresh file>`.
    std::vector<std::string> windows_argv(const char* program,
                                          const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv = {"/usr/bin/env", "wine",
                                         (fs::path(windows_bin) / program).string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        argv.insert(argv.end(), {"--settings", windows_path(dir / "OSTREL.INI")});
        return argv;
    }

    // `wine <program> <arguments>` and nothing more, the output with LF for CR LF.
    Finished run_wine(const char* program, const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {"/usr/bin/env", "wine",
                                         (fs::path(windows_bin) / program).string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        Finished finished = run_program(argv);
        finished.out = without_carriage_returns(finished.out);
        finished.err = without_carriage_returns(finished.err);
        return finished;
    }

    std::string windows_bin;
    std::string prefix;
    TempDir dir;
    std::unique_ptr<Background> terminal;
    std::string terminal_device;
    std::vector<std::unique_ptr<PseudoTerminalHold>> held;  // the pairs that the COM port named
    std::string port = COM_PORT;
};

// The lines of a demo's output but those that name its port or tell a date.
std::vector<std::string> demo_lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.find("socket://") == std::string::npos && !line.starts_with("  date")) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The demo needs no pseudo-terminal: its terminal serves a network port here as on Linux.
TEST_F(WineSession, DemoPrintsWhatTheLinuxDemoPrints) {
    const Finished windows = run_wine("ostrel.exe", {"demo"});
    const Finished linux = run_program({program_path("ostrel"), "demo"});

    EXPECT_EQ(windows.status, 0) << windows.err;
    EXPECT_EQ(windows.err, "");
    EXPECT_EQ(demo_lines(windows.out), demo_lines(linux.out));
}

// Read before any window: the help on the console that started it, a usage error in one line.
TEST_F(WineSession, DesktopProgramTellsItsHelpAndUsageErrorsOnTheConsole) {
    const Finished help = run_wine("ostrel-gui.exe", {"--help"});
    const Finished refused = run_wine("ostrel-gui.exe", {"--bogus"});

    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: ostrel-gui [--demo] [FILE]\n")) << help.out;
    EXPECT_EQ(refused.status, 64);
    EXPECT_EQ(refused.err, "ostrel-gui: --bogus: no such option; see ostrel-gui --help\n");
}

TEST_F(WineSession, SendsADataFileWithItsFieldFile) {
    dir.write("STOCK.DAT", STOCK);
    dir.write("STOCK.FLD", "file STOCK.DAT\r\nfields 6 20 5\r\n");
    start_terminal({"receive", "--dir", dir / "terminal"});

    const Finished sent = run_ostrel({"send", windows_path(dir / "STOCK.DAT")});

    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.out, "Communication Normal End.\n");
    const Finished seen = terminal->wait();
    EXPECT_EQ(seen.status, 0) << seen.out << seen.err;
    EXPECT_NE(seen.out.find("heading STOCK.DAT records=2 fields=6,20,5"), std::string::npos)
        << seen.out;
    EXPECT_EQ(dir.read("terminal/STOCK.DAT"), STOCK);
}

TEST_F(WineSession, SendEndsWithTheResultOfATerminalThatGivesUp) {
    dir.write("STOCK.DAT", STOCK);
    start_terminal({"receive", "--dir", dir / "terminal", "--eot-text", "1"});

    const Finished sent =
        run_ostrel({"send", windows_path(dir / "STOCK.DAT"), "--fields", "6,20,5"});

    EXPECT_EQ(sent.status, 55);
    EXPECT_EQ(sent.out, "55 : Communication error.\n");
}

TEST_F(WineSession, ReceivesADataFileUnderItsOwnNameWithItsDescription) {
    dir.write("terminal/STOCK.DAT", STOCK);
    start_terminal({"send", dir / "terminal/STOCK.DAT", "--fields", "6,20,5"});

    const Finished received = run_ostrel({"receive", windows_path(dir / "pc")});

    EXPECT_EQ(received.status, 0) << received.err;
    EXPECT_EQ(received.out, "Communication Normal End.\n");
    EXPECT_EQ(terminal->wait().status, 0);
    EXPECT_EQ(dir.read("pc/STOCK.DAT"), STOCK);
    const std::string description = dir.read("pc/STOCK.FLD");
    EXPECT_NE(description.find("file\tSTOCK.DAT\r\n"), std::string::npos) << description;
    EXPECT_NE(description.find("fields\t6 20 5\r\n"), std::string::npos) << description;
}

// A received file exported and imported again is the same file: the CSV keeps its CR LF on
// standard output, and the code page goes both ways through the system's tables.
TEST_F(WineSession, ExportedAndImportedIsTheReceivedFile) {
    const std::string items =
        "100234M\x81ller, 6 mm        00250\r\n"
        "100235Nuts \"hex\" M6       01200\r\n";
    dir.write("terminal/ITEMS.DAT", items);
    start_terminal({"send", dir / "terminal/ITEMS.DAT", "--fields", "6,20,5"});
    ASSERT_EQ(run_ostrel({"receive", windows_path(dir / "pc")}).status, 0);

    const Finished exported = run_windows(
        "ostrel.exe", {"export", windows_path(dir / "pc/ITEMS.DAT"), "--encoding", "CP437"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out,
              "Field1,Field2,Field3\r\n100234,\"M\xc3\xbcller, 6 mm\",00250\r\n"
              "100235,\"Nuts \"\"hex\"\" M6\",01200\r\n");
    dir.write("ITEMS.CSV", exported.out);
    fs::create_directory(dir / "back");
    const Finished imported =
        run_windows("ostrel.exe", {"import", windows_path(dir / "ITEMS.CSV"), "-o",
                                   windows_path(dir / "back/ITEMS.DAT"), "--fields", "6,20,5",
                                   "--encoding", "CP437"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(dir.read("back/ITEMS.DAT"), items);
    EXPECT_NE(dir.read("back/ITEMS.FLD").find("records\t2\r\nfields\t6 20 5\r\n"),
              std::string::npos);
}

// The Windows build has no database libraries: the options that need them say so before anything
// is opened, and nothing is made.
TEST_F(WineSession, DatabaseOptionsAreUsageErrorsThatSaySo) {
    dir.write("STOCK.DAT", STOCK);
    const std::string database = "sqlite:" + windows_path(dir / "SITE.DB");
    const std::vector<std::string> commands[] = {
        {"export", windows_path(dir / "STOCK.DAT"), "--fields", "6,20,5", "--to", database},
        {"import", "--from", database, "--table", "stock", "-o", windows_path(dir / "BACK.DAT"),
         "--fields", "6,20,5"},
        {"receive", "--loop", windows_path(dir / "pc"), "--store", database},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        const Finished run = run_windows_program("ostrel.exe", command);
        EXPECT_EQ(run.status, 64);
        EXPECT_NE(run.err.find("this build of ostrel reaches no database"), std::string::npos)
            << run.err;
    }
    EXPECT_FALSE(fs::exists(dir / "SITE.DB"));
    EXPECT_FALSE(fs::exists(dir / "BACK.DAT"));
}

// The system's words for the failure, in the same form as on Linux.
TEST_F(WineSession, PortThatDoesNotExistIsNamedWithWhatToDo) {
    dir.write("STOCK.DAT", STOCK);

    const Finished sent = run_windows_program(
        "ostrel.exe",
        {"send", windows_path(dir / "STOCK.DAT"), "--fields", "6,20,5", "--port", "COM9"});

    EXPECT_EQ(sent.status, 75);
    EXPECT_EQ(sent.out, "75 : Designated Port not available.\n");
    EXPECT_EQ(sent.err, "ostrel: COM9: no such port; see ostrel ports\n");
}

// The COM ports are those that the system lists; the settings' port is one of them.
TEST_F(WineSession, PortsListsTheComPortsOfTheSystem) {
    const std::string key = "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM";
    const std::string value = "\\Device\\Serial7";
    ASSERT_EQ(run_program({"/usr/bin/env", "wine", "reg", "add", key, "/v", value, "/t", "REG_SZ",
                           "/d", COM_PORT, "/f"})
                  .status,
              0);
    dir.write("OSTREL.INI", "[Ports]\r\nCOM1=COM7\r\n");

    const Finished listed = run_windows_program("ostrel.exe", {"ports"});
    run_program({"/usr/bin/env", "wine", "reg", "delete", key, "/v", value, "/f"});

    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("\n  COM7  Serial7\n"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("\n  COM1 = COM7  <- the port the settings use\n"), std::string::npos)
        << listed.out;
}

// The system's profile functions take a name without a folder for one in the Windows folder: the
// name given is the file of the current folder, as everywhere else.
TEST_F(WineSession, ARelativeSettingsFileIsTheOneOfTheCurrentFolder) {
    dir.write("pc/OSTREL.INI", "[Settings]\r\nComParam=com2:9600,e,7,2\r\n");

    const Finished shown = run_program({"/usr/bin/env", "-C", dir / "pc", "wine",
                                        (fs::path(windows_bin) / "ostrel.exe").string(), "settings",
                                        "--settings", "OSTREL.INI"});

    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(without_carriage_returns(shown.out).find("ComParam=com2:9600,e,7,2\n"),
              std::string::npos)
        << shown.out;
}

// On Windows a file named CON is the console: the heading's name is refused, nothing written.
TEST_F(WineSession, ReceiveRefusesAHeadingThatNamesADevice) {
    dir.write("terminal/CON.DAT", STOCK);
    start_terminal({"send", dir / "terminal/CON.DAT", "--fields", "6,20,5"});

    const Finished received = run_ostrel({"receive", windows_path(dir / "pc")});

    EXPECT_EQ(received.status, 70) << received.err;
    EXPECT_EQ(received.out, "70 : Illegal heading text format.\n");
    EXPECT_TRUE(fs::is_empty(dir / "pc"));
}

// A service's loop: file after file, the older pair kept under numbered backups, a line in the log
// for each, and a program started after each with the file's path quoted as one argument. When the
// COM port goes (the terminal ends, its pseudo-terminal with it) the loop waits for it; the port
// comes back on another pseudo-terminal, with another terminal, and the same loop receives from
// it, until Ctrl-C stops it while it waits again.
TEST_F(WineSession, ReceivesFileAfterFileWithBackupsTheLogAndAProgramAfterEachAcrossAReplug) {
    const std::string other = "200001Screws M4 x 10      00100\r\n";
    const std::string third =
        "300001Washers M6          05000\r\n"
        "300002Washers M8          02500\r\n"
        "300003Washers M10         01000\r\n";
    for (const char* folder : {"a", "b", "c"}) {
        fs::create_directories(fs::path(dir / "terminal") / folder);
    }
    dir.write("terminal/a/STOCK.DAT", STOCK);
    dir.write("terminal/b/STOCK.DAT", other);
    dir.write("terminal/c/STOCK.DAT", third);
    fs::create_directory(dir / "pc with blanks");
    start_terminal(
        {"send", dir / "terminal/a/STOCK.DAT", dir / "terminal/b/STOCK.DAT", "--fields", "6,20,5"});
    ASSERT_EQ(::setenv("OSTREL_TEST_RECORD", windows_path(dir / "runs").c_str(), 1), 0);
    Background loop(windows_argv(
        "ostrel.exe",
        {"receive", "--loop", windows_path(dir / "pc with blanks"), "--backup=numbered", "--log",
         windows_path(dir / "transfers.log"), "--run",
         windows_path((fs::path(windows_bin) / "run_recorder.exe").string()), "--port", port}));
    ::unsetenv("OSTREL_TEST_RECORD");
    std::string said;
    constexpr const char* WAITING =
        "COM7: the device went away (unplugged, switched off, or its "
        "far end closed); waiting for it under this name";
    ASSERT_TRUE(loop.await_error_line(WAITING, 60'000, said)) << said;
    EXPECT_EQ(terminal->wait().status, 0);

    start_terminal({"send", dir / "terminal/c/STOCK.DAT", "--fields", "6,20,5"});
    ASSERT_TRUE(
        loop.await_error_line("COM7: the device is there again; receiving from it", 30'000, said))
        << said;
    ASSERT_TRUE(loop.await_error_line(WAITING, 60'000, said)) << said;
    EXPECT_EQ(terminal->wait().status, 0);
    ASSERT_EQ(::kill(loop.pid(), SIGINT), 0);
    const Finished ended = loop.wait();

    EXPECT_EQ(ended.status, 0) << said << ended.err;
    EXPECT_EQ(without_carriage_returns(ended.out),
              "Communication Normal End.\nCommunication Normal End.\nCommunication Normal End.\n");
    EXPECT_EQ(dir.read("pc with blanks/STOCK.DAT"), third);
    EXPECT_EQ(dir.read("pc with blanks/STOCK.DAT.~2~"), other);
    EXPECT_EQ(dir.read("pc with blanks/STOCK.DAT.~1~"), STOCK);
    EXPECT_NE(dir.read("pc with blanks/STOCK.FLD.~1~").find("records\t2\r\n"), std::string::npos);
    const std::string runs = dir.read("runs");
    const std::string stored = windows_native(dir / "pc with blanks/STOCK.DAT");
    const std::string described = windows_native(dir / "pc with blanks/STOCK.FLD");
    const std::string run = "1|" + stored + "|" + stored + "|" + described + "|COM7|";
    EXPECT_EQ(runs, run + "2\n" + run + "1\n" + run + "3\n");
    said += ended.err;
    EXPECT_NE(said.find("exit status 3"), std::string::npos) << said;
    // The files and the port's changes, each a line of the log in the order they came.
    std::vector<std::string> lines;
    for (const std::string& line : lines_of(dir.read("transfers.log"))) {
        constexpr std::string_view EVENT = "\"event\":\"";
        const std::size_t event = line.find(EVENT);
        const std::size_t name = event + EVENT.size();
        lines.push_back(
            event == std::string::npos ? "file" : line.substr(name, line.find('"', name) - name));
        EXPECT_NE(line.find("\"port\":\"COM7\""), std::string::npos) << line;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"file", "file", "device_gone", "device_back", "file",
                                               "device_gone"}))
        << dir.read("transfers.log");
}

// The same program over Winsock: ser2net on 127.0.0.1 serves the terminal's pseudo-terminal, and
// ostrel.exe reaches it by URL, both ways, with 0xFF bytes that Telnet escapes.
class WineThroughTerminalServer : public WineSession,
                                  public ::testing::WithParamInterface<Accepter> {};

// Binary records with 0xFF, Telnet's escape, where a text may hold it.
const char* const BINARY_STOCK =
    "1002\xff\xff"
    "Bolts M6 x 20   \xff   00250\r\n"
    "100235Nuts M6             01\xff"
    "00\r\n";

TEST_P(WineThroughTerminalServer, SendsExactBytes) {
    dir.write("pc/STOCK.DAT", BINARY_STOCK);
    start_terminal({"receive", "--dir", dir / "terminal"});
    const TerminalServer server(dir, GetParam(), terminal_device);
    port = server.url();

    const Finished sent =
        run_ostrel({"send", windows_path(dir / "pc/STOCK.DAT"), "--fields", "6,20,5", "--binary"});

    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.out, "Communication Normal End.\n");
    EXPECT_EQ(terminal->wait().status, 0);
    EXPECT_EQ(dir.read("terminal/STOCK.DAT"), BINARY_STOCK);
}

TEST_P(WineThroughTerminalServer, ReceivesExactBytes) {
    dir.write("terminal/STOCK.DAT", BINARY_STOCK);
    start_terminal({"send", dir / "terminal/STOCK.DAT", "--fields", "6,20,5", "--binary"});
    const TerminalServer server(dir, GetParam(), terminal_device);
    port = server.url();

    const Finished received = run_ostrel({"receive", windows_path(dir / "pc"), "--binary"});

    EXPECT_EQ(received.status, 0) << received.err;
    EXPECT_EQ(received.out, "Communication Normal End.\n");
    EXPECT_EQ(dir.read("pc/STOCK.DAT"), BINARY_STOCK);
}

TEST_P(WineThroughTerminalServer, RefusedConnectionGivesResult75WithItsCause) {
    dir.write("pc/STOCK.DAT", STOCK);
    port = (GetParam() == Accepter::raw ? "socket://127.0.0.1:" : "rfc2217://127.0.0.1:") +
           std::to_string(free_local_port());

    const Finished sent =
        run_ostrel({"send", windows_path(dir / "pc/STOCK.DAT"), "--fields", "6,20,5"});

    EXPECT_EQ(sent.status, 75) << sent.err;
    EXPECT_EQ(sent.out, "75 : Designated Port not available.\n");
    EXPECT_TRUE(sent.err.starts_with("ostrel: " + port + ": ")) << sent.err;
}

// A loop through a server that is stopped and started again on its port, a terminal behind it
// each time: dialled again over Winsock, the same loop receives the next file, byte for byte.
TEST_P(WineThroughTerminalServer, ALoopDialsAServerStartedAgain) {
    const std::string other =
        "2000\xff\xff"
        "Screws M4 x 10  \xff   00100\r\n";
    dir.write("terminal/ONE.DAT", BINARY_STOCK);
    dir.write("terminal/TWO.DAT", other);
    start_terminal({"send", dir / "terminal/ONE.DAT", "--fields", "6,20,5", "--binary"});
    auto server = std::make_unique<TerminalServer>(dir, GetParam(), terminal_device);
    const int server_port = server->port();
    Background loop(windows_argv("ostrel.exe", {"receive", "--loop", windows_path(dir / "pc"),
                                                "--binary", "--port", server->url()}));
    std::string out;
    std::string said;
    ASSERT_TRUE(loop.await_line("Communication Normal End.", 30'000, out)) << out;
    EXPECT_EQ(terminal->wait().status, 0);

    server->kill();
    ASSERT_TRUE(loop.await_error_line("waiting for it under this name", 30'000, said)) << said;
    start_terminal({"send", dir / "terminal/TWO.DAT", "--fields", "6,20,5", "--binary"});
    server =
        std::make_unique<TerminalServer>(dir, GetParam(), terminal_device, "19200n81", server_port);
    ASSERT_TRUE(loop.await_line("Communication Normal End.", 60'000, out)) << out << said;
    EXPECT_EQ(terminal->wait().status, 0);
    ASSERT_EQ(::kill(loop.pid(), SIGINT), 0);
    const Finished ended = loop.wait();

    EXPECT_EQ(ended.status, 0) << said << ended.err;
    EXPECT_EQ(without_carriage_returns(out + ended.out),
              "Communication Normal End.\nCommunication Normal End.\n");
    EXPECT_EQ(dir.read("pc/ONE.DAT"), BINARY_STOCK);
    EXPECT_EQ(dir.read("pc/TWO.DAT"), other);
    EXPECT_NE((said + ended.err).find(": the device is there again; receiving from it"),
              std::string::npos)
        << said << ended.err;
}

INSTANTIATE_TEST_SUITE_P(Accepters, WineThroughTerminalServer,
                         ::testing::Values(Accepter::raw, Accepter::rfc2217), [](const auto& info) {
                             return info.param == Accepter::raw ? "Socket" : "Rfc2217";
                         });

// An SCM service in a Wine prefix of its own, for the steps that end and start the prefix's
// server: the service installed by ostrel.exe from the prefix's Program Files, started with
// `net start` before its port is there, receiving once it is, stopped with `net stop` in the middle
// of a transfer, its settings read back as the service control manager keeps them, started again by
// itself at the prefix's next start, and removed.
class WineService : public WineSession {
  protected:
    void SetUp() override {
        WineSession::SetUp();
        if (IsSkipped()) {
            return;
        }
        // Apart from the test's folder, whose snapshots would go down drive Z: to the root.
        own_prefix = prefix_dir / "prefix";
        ASSERT_EQ(in_prefix({"wineboot", "--init"}).status, 0);
        start_prefix();
        program_folder = fs::path(own_prefix) / "drive_c/Program Files/Ostrel";
        fs::create_directories(program_folder);
        fs::copy_file(fs::path(windows_bin) / "ostrel.exe", program_folder / "ostrel.exe");
    }

    void TearDown() override {
        if (!own_prefix.empty()) {
            in_prefix({"wineserver", "--kill"});
        }
    }

    // The prefix's server and its services, as a computer that starts: one server for all the
    // steps, which the services' own processes would otherwise start again while the first one
    // ends. A program of no step starts the services.
    void start_prefix() {
        in_prefix({"wineserver", "--kill"});
        // The services would hold the output of the program that starts them open.
        ASSERT_EQ(in_prefix({"sh", "-c",
                             "wineserver --persistent </dev/null >/dev/null 2>&1 && "
                             "wine cmd.exe /c exit </dev/null >/dev/null 2>&1"})
                      .status,
                  0);
    }

    // A program of Wine's in this prefix, its output with LF for CR LF.
    Finished in_prefix(std::vector<std::string> argv) {
        argv.insert(argv.begin(), {"/usr/bin/env", "WINEPREFIX=" + own_prefix});
        Finished finished = run_program(argv);
        finished.out = without_carriage_returns(finished.out);
        finished.err = without_carriage_returns(finished.err);
        return finished;
    }

    Finished installed_ostrel(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {"wine", "C:\\Program Files\\Ostrel\\ostrel.exe"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return in_prefix(argv);
    }

    Finished service_config() {
        return in_prefix({"wine", (fs::path(windows_bin) / "service_config.exe").string(), NAME});
    }

    // A terminal that sends its files to COM7 of this prefix.
    std::unique_ptr<Background> terminal_sending(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {program_path("ostrel-terminal"), "--pty", "send"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        auto sender = std::make_unique<Background>(argv);
        const std::string device = sender->read_line();
        const fs::path link = fs::path(own_prefix) / "dosdevices" / COM_LINK;
        std::error_code ignored;
        fs::remove(link, ignored);
        fs::create_symlink(device, link);
        return sender;
    }

    // Until the terminal says the line, or says no more.
    static bool terminal_says(Background& terminal, const std::string& line) {
        for (std::string said = terminal.read_line(20'000); !said.empty();
             said = terminal.read_line(20'000)) {
            if (said == line) {
                return true;
            }
        }
        return false;
    }

    std::string listed_state() {
        const Finished listed = installed_ostrel({"service", "list"});
        std::istringstream lines(listed.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with(std::string(NAME) + " ")) {
                std::istringstream words(line);
                std::string name;
                std::string state;
                words >> name >> state;
                return state;
            }
        }
        return "not listed: " + listed.out + listed.err;
    }

    bool state_becomes(const std::string& state) {
        for (int look = 0; look < 100; ++look) {
            if (listed_state() == state) {
                return true;
            }
            usleep(200 * 1000);
        }
        return false;
    }

    // Until the service's log has a line with the text.
    bool log_tells(const std::string& text) {
        for (int look = 0; look < 100; ++look) {
            if (prefix_dir.read("prefix/drive_c/ProgramData/Ostrel/COM7-in.log").find(text) !=
                std::string::npos) {
                return true;
            }
            usleep(200 * 1000);
        }
        return false;
    }

    static constexpr const char* NAME = "COM7-in";
    TempDir prefix_dir;
    std::string own_prefix;
    fs::path program_folder;
};

TEST_F(WineService, ReceivesStopsCleanlyStartsAtBootAndGoes) {
    const std::string other = "200001Screws M4 x 10      00100\r\n";
    fs::create_directories(dir / "terminal/a");
    dir.write("terminal/a/STOCK.DAT", STOCK);
    dir.write("terminal/ITEMS.DAT", other);
    const std::string pc = windows_native(dir / "pc");

    // Installed while no terminal is there yet; started once one is.
    const Finished installed =
        installed_ostrel({"service", "install", NAME, "--port", COM_PORT, pc, "--backup=numbered"});
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    EXPECT_TRUE(installed.out.starts_with(std::string(NAME) +
                                          ": installed, to start by itself "
                                          "at boot as NT AUTHORITY\\LocalService, receiving from "
                                          "COM7 into " +
                                          pc + "\n"))
        << installed.out;
    // What Wine's service control manager keeps nothing of, it says so.
    EXPECT_NE(installed.err.find("this system keeps no recovery"), std::string::npos)
        << installed.err;

    const Finished config = service_config();
    ASSERT_EQ(config.status, 0) << config.out;
    const std::string data = "C:\\ProgramData\\Ostrel\\";
    EXPECT_NE(config.out.find("command \"C:\\Program Files\\Ostrel\\ostrel.exe\" service run "
                              "COM7-in --port=COM7 --settings=" +
                              data + "COM7-in.INI --log=" + data +
                              "COM7-in.log --backup=numbered " + pc + "\n"),
              std::string::npos)
        << config.out;
    EXPECT_NE(config.out.find("\nstart 2\naccount NT AUTHORITY\\LocalService\ndisplay Ostrel "
                              "receiver on COM7\ndescription Receives the files of the terminals "
                              "on COM7 into " +
                              pc + ", as ostrel receive --loop does.\n"),
              std::string::npos)
        << config.out;
    // Wine's QueryServiceConfig2W has no failure actions (ERROR_INVALID_LEVEL): install said so,
    // and its seam's tests show what Windows is given.
    EXPECT_NE(config.out.find("failure actions: error 124\n"), std::string::npos) << config.out;
    EXPECT_TRUE(fs::exists(fs::path(own_prefix) / "drive_c/ProgramData/Ostrel/COM7-in.INI"));
    const Finished source =
        in_prefix({"wine", "reg", "query",
                   "HKLM\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\Ostrel", "/v",
                   "EventMessageFile"});
    EXPECT_NE(source.out.find("C:\\Program Files\\Ostrel\\ostrel.exe"), std::string::npos)
        << source.out;

    // net start while the port is not there yet, as a USB port late at boot: the service runs
    // and waits for it; the file of the terminal that comes arrives whole, with its description.
    {
        const fs::path link = fs::path(own_prefix) / "dosdevices" / COM_LINK;
        std::error_code ignored;
        fs::remove(link, ignored);
        fs::create_symlink(dir / "no such device", link);
        ASSERT_EQ(in_prefix({"wine", "net", "start", NAME}).status, 0);
        EXPECT_TRUE(state_becomes("running"));
        EXPECT_TRUE(log_tells("\"event\":\"device_awaited\""));
        EXPECT_EQ(listed_state(), "running");
        const auto sender = terminal_sending({dir / "terminal/a/STOCK.DAT", "--fields", "6,20,5"});
        EXPECT_TRUE(terminal_says(*sender, "sent STOCK.DAT 2 records"));
        EXPECT_EQ(sender->wait().status, 0);
    }
    EXPECT_EQ(dir.read("pc/STOCK.DAT"), STOCK);
    EXPECT_NE(dir.read("pc/STOCK.FLD").find("fields\t6 20 5\r\n"), std::string::npos);

    // net stop in the middle of a transfer: aborted, nothing of it in the folder.
    {
        const auto before = dir.snapshot();
        const auto sender = terminal_sending(
            {dir / "terminal/ITEMS.DAT", "--fields", "6,20,5", "--silent-after", "1"});
        in_prefix({"wine", "net", "start", NAME});
        ASSERT_TRUE(terminal_says(*sender, "silent from now on"));
        in_prefix({"wine", "net", "stop", NAME});
        EXPECT_TRUE(state_becomes("stopped"));
        EXPECT_EQ(dir.snapshot(), before);
        EXPECT_FALSE(fs::exists(dir / "pc/ITEMS.DAT"));
    }
    EXPECT_NE(
        prefix_dir.read("prefix/drive_c/ProgramData/Ostrel/COM7-in.log").find("\"result\":90"),
        std::string::npos);

    // The prefix ends and starts again, as a computer at boot: the service starts by itself.
    {
        const auto sender = terminal_sending({dir / "terminal/ITEMS.DAT", "--fields", "6,20,5"});
        start_prefix();
        EXPECT_TRUE(terminal_says(*sender, "sent ITEMS.DAT 1 records"));
        sender->wait();
    }
    EXPECT_EQ(dir.read("pc/ITEMS.DAT"), other);

    const Finished removed = installed_ostrel({"service", "remove", NAME});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out,
              std::string(NAME) + ": removed; its log " + data + "COM7-in.log stays\n");
    EXPECT_TRUE(service_config().out.starts_with("no service: error 1060")) << service_config().out;
    EXPECT_NE(
        in_prefix({"wine", "reg", "query",
                   "HKLM\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\Ostrel"})
            .status,
        0);
}

// File > Receive Continuously of ostrel-gui.exe (suite ReceivingContinuously of
// test_windows.exe): two terminals plugged into COM7 one after the other, each sending a file,
// which arrive whole in the folder chosen; then the test there aborts the loop.
TEST_F(WineSession, DesktopProgramReceivesContinuously) {
    if (environment("DISPLAY").empty()) {
        GTEST_SKIP() << "needs the X display that scripts/test_windows.sh gives Wine";
    }
    const std::string items = "200001Screws M4 x 10      00100\r\n";
    dir.write("terminal/STOCK.DAT", STOCK);
    dir.write("terminal/ITEMS.DAT", items);
    start_terminal({"send", dir / "terminal/STOCK.DAT", "--fields", "6,20,5"});
    setenv("OSTREL_TERMINAL_PORT", COM_PORT, 1);
    setenv("OSTREL_RECEIVE_FOLDER", windows_native(dir / "pc").c_str(), 1);
    Background tests({"/usr/bin/env", "wine", (fs::path(windows_bin) / "test_windows.exe").string(),
                      "--gtest_filter=ReceivingContinuously.*"});
    unsetenv("OSTREL_TERMINAL_PORT");
    unsetenv("OSTREL_RECEIVE_FOLDER");
    const Finished first = terminal->wait();
    EXPECT_EQ(first.status, 0) << first.out << first.err;
    start_terminal({"send", dir / "terminal/ITEMS.DAT", "--fields", "6,20,5"});
    const Finished second = terminal->wait();
    EXPECT_EQ(second.status, 0) << second.out << second.err;
    const Finished ended = tests.wait();

    const std::string out = without_carriage_returns(ended.out);
    EXPECT_EQ(ended.status, 0) << out << ended.err;
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
    EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
    EXPECT_EQ(dir.read("pc/STOCK.DAT"), STOCK);
    EXPECT_EQ(dir.read("pc/ITEMS.DAT"), items);
    EXPECT_NE(dir.read("pc/ITEMS.FLD").find("fields\t6 20 5\r\n"), std::string::npos);
}

// The desktop program's tests that need a window manager and a line that never answers (suite
// UnderAWindowManager of test_windows.exe): the window manager runs for this test only.
TEST_F(WineSession, DesktopProgramUnderAWindowManager) {
    if (environment("DISPLAY").empty()) {
        GTEST_SKIP() << "needs the X display that scripts/test_windows.sh gives Wine";
    }
    start_terminal({"receive", "--silent", "--dir", dir / "terminal"});
    // The manager runs its start-up command once it manages the display.
    const std::string ready = dir / "window-manager-ready";
    const Background window_manager({WINDOW_MANAGER, "--startup", "/usr/bin/touch " + ready});
    for (int attempt = 0; attempt < 100 && !fs::exists(ready); ++attempt) {
        usleep(100 * 1000);
    }
    ASSERT_TRUE(fs::exists(ready)) << WINDOW_MANAGER << " did not start";

    setenv("OSTREL_WINDOW_MANAGER", WINDOW_MANAGER, 1);
    setenv("OSTREL_SILENT_PORT", COM_PORT, 1);
    const Finished tests =
        run_program({"/usr/bin/env", "wine", (fs::path(windows_bin) / "test_windows.exe").string(),
                     "--gtest_filter=UnderAWindowManager.*"});
    unsetenv("OSTREL_WINDOW_MANAGER");
    unsetenv("OSTREL_SILENT_PORT");

    const std::string out = without_carriage_returns(tests.out);
    EXPECT_EQ(tests.status, 0) << out << tests.err;
    EXPECT_NE(out.find("[  PASSED  ] 2 tests."), std::string::npos) << out;
    EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
}

}  // namespace
