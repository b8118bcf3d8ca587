// ostrel against ostrel-terminal through Debian's ser2net: the terminal's pseudo-terminal is the
// server's serial device, and ostrel reaches it over TCP on 127.0.0.1, raw or with RFC 2217.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "serial/custom_baud.h"
#include "terminal_server.h"
#include "tests/faults/file_transfer.h"
#include "tests/faults/record_lines.h"

namespace {

using namespace std::chrono_literals;

struct Route {
    Accepter accepter;
    Direction direction;
};

void PrintTo(const Route& route, std::ostream* out) {
    *out << (route.accepter == Accepter::raw ? "socket " : "rfc2217 ")
         << (route.direction == Direction::send ? "send" : "receive");
}

std::string route_name(const ::testing::TestParamInfo<Route>& info) {
    return std::string(info.param.accepter == Accepter::raw ? "Socket" : "Rfc2217") +
           (info.param.direction == Direction::send ? "Send" : "Receive");
}

const Route ALL_ROUTES[] = {
    {Accepter::raw, Direction::send},
    {Accepter::raw, Direction::receive},
    {Accepter::rfc2217, Direction::send},
    {Accepter::rfc2217, Direction::receive},
};

// Records of a binary file, each RECORD_LEN bytes and CR LF, full of the bytes that Telnet, text
// mode and the line format treat apart: 0xFF (Telnet's escape), CR, LF, 0x1A and NUL.
std::string binary_records(int count) {
    std::string records;
    for (int number = 0; number < count; ++number) {
        std::string record = "\xff\xff" + std::to_string(100000 + number);
        record += std::string("\r\n\x1a") + '\0' + "\xff\xfe\xfd\xfa\xf0" + "\xff";
        record.resize(FileTransfer::RECORD_LEN, '\xff');
        records += record + "\r\n";
    }
    return records;
}

// The terminal's device is the serial line of a ser2net in front of it, and ostrel's port is
// that server's URL.
class ThroughTerminalServer : public FileTransfer {
  protected:
    void serve(Accepter accepter, const std::string& line = "19200n81") {
        pty = device;
        server = std::make_unique<TerminalServer>(dir, accepter, pty, line);
        device = server->url();
    }

    std::vector<std::string> arguments_with(const std::vector<std::string>& more) const {
        std::vector<std::string> arguments = ostrel_arguments();
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    std::string pty;
    std::unique_ptr<TerminalServer> server;
};

class EveryRoute : public ThroughTerminalServer, public ::testing::WithParamInterface<Route> {};

std::string settings_notice(const std::string& url) {
    return "ostrel: " + url +
           ": line settings cannot be applied to a raw TCP port; the terminal server's own "
           "settings apply (rfc2217:// sets them)\n";
}

TEST_P(EveryRoute, BinaryRecordsArriveByteForByte) {
    const Route route = GetParam();
    const std::string records = binary_records(40);
    prepare(route.direction, records, {},
            route.direction == Direction::receive ? std::vector<std::string>{"--binary"}
                                                  : std::vector<std::string>{});
    serve(route.accepter);

    const Finished run = run_ostrel(arguments_with({"--binary"}));

    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "Communication Normal End.\n");
    EXPECT_EQ(run.err, route.accepter == Accepter::raw ? settings_notice(device) : "");
    EXPECT_EQ(dir.read(target() + "/" + NAME), records);
}

// The server dies in the middle of the transfer: the connection ends, and with it every wait, at
// once with the result of the state the PC was in, the target folder as it was.
TEST_P(EveryRoute, ServerKilledMidTransferEndsTheCommandAtOnce) {
    const Route route = GetParam();
    prepare(route.direction, record_lines(100, RECORD_LEN, 5), {"--delay", "50"});
    serve(route.accepter);
    const auto before = target_files();
    const auto ostrel = start();
    ASSERT_TRUE(wait_for_event("text 00005 ok"));

    server->kill();
    const auto killed = std::chrono::steady_clock::now();
    const Finished run = ostrel->wait();
    const auto waited = std::chrono::steady_clock::now() - killed;

    EXPECT_EQ(run.status, route.direction == Direction::send ? 52 : 51) << run.out << run.err;
    EXPECT_LT(waited, 10s) << "the PC waited out its time-outs";
    EXPECT_NE(run.err.find("ostrel: " + device + ": "), std::string::npos) << run.err;
    EXPECT_EQ(target_files(), before) << "a partial file was left, or the older one touched";
}

INSTANTIATE_TEST_SUITE_P(Routes, EveryRoute, ::testing::ValuesIn(ALL_ROUTES), route_name);

TEST_F(ThroughTerminalServer, SeveralFilesThroughARawPortSayOnceThatTheLineIsTheServers) {
    const std::string records = record_lines(3, RECORD_LEN, 9);
    prepare(Direction::send, records);
    dir.write("pc/ITEMS.DAT", records);
    serve(Accepter::raw);

    const Finished run =
        run_ostrel({"send", dir / "pc/STOCK.DAT", dir / "pc/ITEMS.DAT", "--fields", FIELDS});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Communication Normal End.\nCommunication Normal End.\n");
    EXPECT_EQ(run.err, settings_notice(device));
    EXPECT_EQ(dir.read("terminal/ITEMS.DAT"), records);
}

// A receive loop through a server that is stopped and started again on its port, with a terminal
// in the cradle each time: the same process receives both files byte for byte, dialling again
// until the server is back, and says when it went and when it was there again.
class LoopThroughServer : public ::testing::TestWithParam<Accepter> {
  protected:
    void SetUp() override { std::filesystem::create_directories(dir / "pc"); }

    // A terminal that sends the binary file `name` of `contents`; its device.
    std::string terminal_sending(const std::string& name, const std::string& contents) {
        dir.write(name, contents);
        terminals.push_back(std::make_unique<Background>(
            std::vector<std::string>{program_path("ostrel-terminal"), "--pty", "send", dir / name,
                                     "--fields", FileTransfer::FIELDS, "--binary"}));
        return terminals.back()->read_line();
    }

    TempDir dir;
    std::vector<std::unique_ptr<Background>> terminals;
};

TEST_P(LoopThroughServer, ServerStoppedAndStartedAgainIsServedByTheSameLoop) {
    const std::string one = binary_records(20);
    const std::string two = binary_records(30);
    auto server =
        std::make_unique<TerminalServer>(dir, GetParam(), terminal_sending("ONE.DAT", one));
    const std::string url = server->url();
    Background loop({program_path("ostrel"), "receive", "--loop", dir / "pc", "--binary", "--port",
                     url, "--settings", dir / "ostrel.ini", "--log", dir / "transfers.log"});
    std::string out;
    std::string said;
    ASSERT_TRUE(loop.await_line("Communication Normal End.", 20'000, out)) << out;
    EXPECT_EQ(terminals.back()->wait().status, 0);

    server->kill();
    ASSERT_TRUE(loop.await_error_line("waiting for it under this name", 10'000, said)) << said;
    server = std::make_unique<TerminalServer>(dir, GetParam(), terminal_sending("TWO.DAT", two),
                                              "19200n81", server->port());
    ASSERT_TRUE(loop.await_line("Communication Normal End.", 40'000, out)) << out << said;
    EXPECT_EQ(terminals.back()->wait().status, 0);
    ASSERT_EQ(::kill(loop.pid(), SIGTERM), 0);
    const Finished ended = loop.wait();

    EXPECT_EQ(ended.status, 0) << said << ended.err;
    EXPECT_EQ(out + ended.out, "Communication Normal End.\nCommunication Normal End.\n");
    EXPECT_EQ(dir.read("pc/ONE.DAT"), one);
    EXPECT_EQ(dir.read("pc/TWO.DAT"), two);
    said += ended.err;
    EXPECT_NE(said.find(url + ": the device is there again; receiving from it\n"),
              std::string::npos)
        << said;
    if (GetParam() == Accepter::raw) {
        // Told at the first connection, not at each one again.
        const std::string notice = settings_notice(url);
        EXPECT_NE(said.find(notice), std::string::npos) << said;
        EXPECT_EQ(said.find(notice), said.rfind(notice)) << said;
    }
    // In the log: the first file, the server's going, its return, the second file.
    const std::string log = dir.read("transfers.log");
    const std::size_t gone = log.find("\"event\":\"device_gone\"");
    const std::size_t back = log.find("\"event\":\"device_back\"");
    EXPECT_LT(log.find("ONE.DAT"), gone) << log;
    EXPECT_LT(gone, back) << log;
    EXPECT_LT(back, log.find("TWO.DAT")) << log;
}

INSTANTIATE_TEST_SUITE_P(Accepters, LoopThroughServer,
                         ::testing::Values(Accepter::raw, Accepter::rfc2217), [](const auto& info) {
                             return info.param == Accepter::raw ? "Socket" : "Rfc2217";
                         });

struct LineCase {
    const char* name;
    Accepter accepter;
    std::vector<std::string> options;  // of ostrel
    const char* server_line;           // the server's own setting of the device
    std::uint32_t baud;                // what the device runs at during the transfer
    bool odd_parity;
    bool two_stop_bits;
};

void PrintTo(const LineCase& line, std::ostream* out) {
    *out << line.name;
}

// What the device runs at while the transfer goes on, read back from the pseudo-terminal. The
// kernel keeps a pseudo-terminal at eight bits without parity, but it keeps the rate, the stop
// bits and the odd-parity flag as they were set.
class LineSettingsThroughServer : public ThroughTerminalServer,
                                  public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineSettingsThroughServer, DeviceRunsAsTheProtocolAllows) {
    const LineCase& line = GetParam();
    prepare(Direction::send, record_lines(30, RECORD_LEN, 7), {"--delay", "20"});
    serve(line.accepter, line.server_line);
    const auto ostrel = std::make_unique<Background>(ostrel_argv(arguments_with(line.options)));
    ASSERT_TRUE(wait_for_event("heading"));

    const int fd = open(pty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios seen{};
    ASSERT_EQ(tcgetattr(fd, &seen), 0);
    const std::uint32_t baud = read_custom_baud(fd);
    close(fd);
    const Finished run = ostrel->wait();

    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(baud, line.baud);
    EXPECT_EQ((seen.c_cflag & PARODD) != 0, line.odd_parity);
    EXPECT_EQ((seen.c_cflag & CSTOPB) != 0, line.two_stop_bits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineSettingsThroughServer,
    ::testing::Values(LineCase{"Rfc2217SetsRateParityAndStopBits",
                               Accepter::rfc2217,
                               {"--baud", "9600", "--parity", "o", "--stop-bits", "2"},
                               "19200n81",
                               9600,
                               true,
                               true},
                      LineCase{"Rfc2217SetsARateTermiosHasNoConstantFor",
                               Accepter::rfc2217,
                               {"--baud", "7200", "--parity", "e"},
                               "19200o82",
                               7200,
                               false,
                               false},
                      LineCase{"RawSocketLeavesTheServersOwnSettings",
                               Accepter::raw,
                               {"--baud", "9600", "--parity", "o", "--stop-bits", "2"},
                               "4800e81",
                               4800,
                               false,
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

struct Unreachable {
    const char* name;
    std::string url;
    const char* cause;  // nullptr: the system's own words, whatever they are
};

void PrintTo(const Unreachable& unreachable, std::ostream* out) {
    *out << unreachable.url;
}

class UnreachableServer : public ::testing::TestWithParam<Unreachable> {
  protected:
    TempDir dir;
};

TEST_P(UnreachableServer, GivesResult75AndACauseLineNamingTheUrl) {
    dir.write("STOCK.DAT", record_lines(2, FileTransfer::RECORD_LEN, 1));

    const Finished run =
        run_program({program_path("ostrel"), "send", dir / "STOCK.DAT", "--fields", "6,20,5",
                     "--port", GetParam().url, "--settings", dir / "ostrel.ini"});

    EXPECT_EQ(run.status, 75);
    EXPECT_EQ(run.out, "75 : Designated Port not available.\n");
    const std::string cause_line = "ostrel: " + GetParam().url + ": ";
    if (GetParam().cause != nullptr) {
        EXPECT_EQ(run.err, cause_line + GetParam().cause + "\n");
    } else {
        EXPECT_TRUE(run.err.starts_with(cause_line)) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

const std::string NOWHERE_PORT = std::to_string(free_local_port());
// What a cause line adds when the server cannot be reached.
#define SERVER_HINT "; check that the terminal server is on and serves this port"
// A label of 64 letters is longer than a name may have: the resolver refuses it without asking
// any server.
const std::string UNKNOWN_HOST = std::string(64, 'x') + ".test";

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreachableServer,
    ::testing::Values(Unreachable{"RefusedRaw", "socket://127.0.0.1:" + NOWHERE_PORT,
                                  "Connection refused" SERVER_HINT},
                      Unreachable{"RefusedRfc2217", "rfc2217://127.0.0.1:" + NOWHERE_PORT,
                                  "Connection refused" SERVER_HINT},
                      Unreachable{"UnknownHost", "socket://" + UNKNOWN_HOST + ":2000", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
