// The network ports against a scripted terminal server on 127.0.0.1: the exact bytes of the
// Telnet negotiation, the line settings and the data, and what the port makes of the answers.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/port_wait.h"
#include "scripted_server_posix.h"
#include "serial/port.h"
#include "serial/port_backend.h"

namespace {

// Telnet command bytes. IAC starts every command, so a data byte of 255 has to travel as two; SB
// and SE enclose a subnegotiation.
constexpr std::uint8_t IAC = 255, SB = 250, SE = 240, WILL = 251, DO = 253, DONT = 254;
constexpr std::uint8_t NOP = 241;
constexpr std::uint8_t COM_PORT = 44;

// IAC SB COM-PORT-OPTION <body> IAC SE, written out.
Bytes sb(std::initializer_list<std::uint8_t> body) {
    // The body is copied as given: a 255 in it would have to be passed in doubled.
    Bytes bytes = {IAC, SB, COM_PORT};
    bytes.insert(bytes.end(), body);
    bytes.insert(bytes.end(), {IAC, SE});
    return bytes;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// What the client sends before it has heard anything: the offer to control the COM port, then
// binary transmission (option 0) in both directions.
const Bytes OPENING = {IAC, WILL, COM_PORT, IAC, WILL, 0, IAC, DO, 0};
// ser2net's greeting: suppress-go-ahead both ways, echo offered and declined, binary, the port.
const Bytes GREETING = {IAC, WILL, 3,  IAC, DO,  3,    IAC, WILL, 1,  IAC,     DONT,
                        1,   IAC,  DO, 0,   IAC, WILL, 0,   IAC,  DO, COM_PORT};
// Only new requests get a reply: suppress-go-ahead is accepted both ways and echo is refused. The
// rest of the greeting agrees to what OPENING asked for, or declines echo in the direction where
// it is already off, so it goes unanswered.
const Bytes GREETING_ANSWERED = {IAC, DO, 3, IAC, WILL, 3, IAC, DONT, 1};
constexpr const char* LINE = "COM1:19200,n,8,1";
// 19200 baud, 8 data bits, no parity, 1 stop bit, no flow control.
const Bytes SETTINGS =
    joined({sb({1, 0x00, 0x00, 0x4B, 0x00}), sb({2, 8}), sb({3, 1}), sb({4, 1}), sb({5, 1})});
// Each answer carries the number of the client's command plus 100 and the value now in force. The
// rate is sent with its high byte first: 00 00 4B 00 is 75 * 256 = 19200.
const Bytes SETTINGS_TAKEN = joined(
    {sb({101, 0x00, 0x00, 0x4B, 0x00}), sb({102, 8}), sb({103, 1}), sb({104, 1}), sb({105, 1})});

class NetworkPortTest : public ::testing::Test {
  protected:
    // Opens the port of `scheme` on the server; for rfc2217 with the greeting and the answers
    // to the settings as the first two steps of its script.
    void connect(const std::string& scheme, std::vector<ScriptedServer::Step> steps) {
        server = std::make_unique<ScriptedServer>(std::move(steps));
        url = server->url(scheme);
        port = make_port_backend(url);
        const PortError opened = port->open(url, 789, 1578);
        ASSERT_TRUE(opened.ok()) << opened.cause;
        const PortError configured = port->configure(LINE, notices);
        ASSERT_TRUE(configured.ok()) << configured.cause;
    }

    // Reads `count` data bytes as the port layer does, sleeping on the port between polls.
    Bytes read_bytes(std::size_t count) {
        Bytes got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::uint16_t pending = 0;
            port->status(&pending);
            std::uint8_t byte;
            if (pending > 0 && port->read_byte(byte) == 1) {
                got.push_back(byte);
                continue;
            }
            // The wait is bounded so that the loop gets back to its deadline even if nothing
            // arrives. After five seconds the bytes read so far are returned, and the caller's
            // comparison fails on the shorter result.
            wait_for_port(50, port->wait_fd());
        }
        return got;
    }

    // The number in a step counts the bytes awaited since the step before, not since the start:
    // first the 9 bytes of OPENING, then 9 of GREETING_ANSWERED plus 38 of SETTINGS. The steps in
    // `more` therefore begin with the first byte sent after configure.
    static std::vector<ScriptedServer::Step> rfc2217_script(
        std::initializer_list<ScriptedServer::Step> more) {
        std::vector<ScriptedServer::Step> steps = {
            {OPENING.size(), GREETING},
            {GREETING_ANSWERED.size() + SETTINGS.size(), SETTINGS_TAKEN},
        };
        steps.insert(steps.end(), more);
        return steps;
    }

    std::unique_ptr<ScriptedServer> server;
    std::string url;
    std::unique_ptr<PortBackend> port;
    std::vector<std::string> notices;  // what the configurations told besides their result
};

TEST_F(NetworkPortTest, Rfc2217SetsTheLineThenCarriesTheDataAloneBothWays) {
    const Bytes answer = joined({{0x06, IAC, IAC, IAC, NOP}, sb({107, 0x30}), {0x15}});
    connect("rfc2217", rfc2217_script({{3, answer}}));
    EXPECT_TRUE(notices.empty());

    const std::uint8_t enq_and_ff[] = {0x05, 0xFF};
    EXPECT_EQ(port->write(enq_and_ff, 2), 2);
    EXPECT_EQ(read_bytes(3), (Bytes{0x06, 0xFF, 0x15}));
    port->flush_tx();
    port->close();

    EXPECT_EQ(server->finish(),
              joined({OPENING, GREETING_ANSWERED, SETTINGS, {0x05, 0xFF, 0xFF}, sb({12, 2})}));
}

TEST_F(NetworkPortTest, Rfc2217PurgesTheServersQueueOnlyWhenBytesWereWaitingHere) {
    // A single ENQ brings two ACKs, so that one is still unread after the first read.
    connect("rfc2217", rfc2217_script({{1, {0x06, 0x06}}}));
    const std::uint8_t enq = 0x05;
    port->write(&enq, 1);
    ASSERT_EQ(read_bytes(1), Bytes{0x06});
    // The second ACK waits unread: the flush throws it away and asks the server to purge.
    port->flush_rx();
    // Starts at 1, so that a zero afterwards must have come from status().
    std::uint16_t pending = 1;
    port->status(&pending);
    EXPECT_EQ(pending, 0);
    // Nothing waits now: no purge before this write.
    port->flush_rx();
    port->write(&enq, 1);
    port->close();

    // flush_rx ran twice, but only one purge request, sb({12, 1}), stands between the two ENQs.
    EXPECT_EQ(server->finish(),
              joined({OPENING, GREETING_ANSWERED, SETTINGS, {0x05}, sb({12, 1}), {0x05}}));
}

// Servers that answer otherwise than asked, each as one scripted server: what a UART takes is
// taken, a flow control the server keeps is said once, and a purge's answer is never awaited.
struct QuirkCase {
    const char* name;
    Bytes answers;                     // to the settings
    std::vector<std::string> notices;  // told by the configuration
};

class Rfc2217Quirk : public NetworkPortTest, public ::testing::WithParamInterface<QuirkCase> {};

TEST_P(Rfc2217Quirk, IsTakenAsTheLineItMakes) {
    const QuirkCase& c = GetParam();
    server = std::make_unique<ScriptedServer>(std::vector<ScriptedServer::Step>{
        {OPENING.size(), GREETING},
        {GREETING_ANSWERED.size() + SETTINGS.size(), c.answers},
        // The purge before the write is never answered; the data still flows.
        {1, {0x06}}});
    url = server->url("rfc2217");
    port = make_port_backend(url);
    ASSERT_TRUE(port->open(url, 789, 1578).ok());

    const PortError configured = port->configure(LINE, notices);
    ASSERT_TRUE(configured.ok()) << configured.cause;
    std::vector<std::string> expected;
    for (const std::string& notice : c.notices) {
        expected.push_back(url + ": " + notice);
    }
    EXPECT_EQ(notices, expected);
    port->flush_tx();
    const std::uint8_t enq = 0x05;
    EXPECT_EQ(port->write(&enq, 1), 1);
    EXPECT_EQ(read_bytes(1), Bytes{0x06});
}

INSTANTIATE_TEST_SUITE_P(
    Servers, Rfc2217Quirk,
    ::testing::Values(
        // 19200 is 19231 on a chip whose clock divides to it.
        QuirkCase{"RateWithinTwoPerCent",
                  joined({sb({101, 0x00, 0x00, 0x4B, 0x1F}), sb({102, 8}), sb({103, 1}),
                          sb({104, 1}), sb({105, 1})}),
                  {}},
        QuirkCase{"RatePaddedAfterItsFourBytes",
                  joined({sb({101, 0x00, 0x00, 0x4B, 0x00, 0x00, 0x00}), sb({102, 8}), sb({103, 1}),
                          sb({104, 1}), sb({105, 1})}),
                  {}},
        QuirkCase{"FlowControlAnsweredWithAnotherValue",
                  joined({sb({101, 0x00, 0x00, 0x4B, 0x00}), sb({102, 8}), sb({103, 1}),
                          sb({104, 1}), sb({105, 3})}),
                  {"the server set flow control hardware, not none; the transfer goes on"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers to the settings that the port cannot take: a setting the server did not make is refused
// (result 9, the user's to change); a server that hangs up instead of answering went (75).
struct SettingsFailure {
    const char* name;
    ScriptedServer::Step answers;  // to the settings
    PortFault fault;
    const char* cause;
};

class Rfc2217SettingsFailure : public NetworkPortTest,
                               public ::testing::WithParamInterface<SettingsFailure> {};

TEST_P(Rfc2217SettingsFailure, SaysWhatTheServerDid) {
    const SettingsFailure& c = GetParam();
    server = std::make_unique<ScriptedServer>(
        std::vector<ScriptedServer::Step>{{OPENING.size(), GREETING}, c.answers});
    url = server->url("rfc2217");
    port = make_port_backend(url);
    ASSERT_TRUE(port->open(url, 789, 1578).ok());

    const PortError error = port->configure(LINE, notices);
    EXPECT_EQ(error.fault, c.fault);
    EXPECT_EQ(error.cause, c.cause);
}

const std::size_t SETTINGS_AWAITED = GREETING_ANSWERED.size() + SETTINGS.size();

INSTANTIATE_TEST_SUITE_P(
    Servers, Rfc2217SettingsFailure,
    ::testing::Values(
        SettingsFailure{"AnotherRate",
                        {SETTINGS_AWAITED, joined({sb({101, 0x00, 0x00, 0x25, 0x80}), sb({102, 8}),
                                                   sb({103, 1}), sb({104, 1}), sb({105, 1})})},
                        PortFault::refused,
                        "the server set baud rate 9600, not 19200"},
        // 19200 answered as 19700: 2.6 % off.
        SettingsFailure{"RateFurtherOffThanAUartTakes",
                        {SETTINGS_AWAITED, joined({sb({101, 0x00, 0x00, 0x4C, 0xF4}), sb({102, 8}),
                                                   sb({103, 1}), sb({104, 1}), sb({105, 1})})},
                        PortFault::refused,
                        "the server set baud rate 19700, not 19200"},
        // As a server does whose own device cannot be opened.
        SettingsFailure{"HangUpInsteadOfAnAnswer",
                        {SETTINGS_AWAITED, {}, true},
                        PortFault::other,
                        "the server closed the connection"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkPortTest, Rfc2217EndsAtAServerThatWillNotSetTheLine) {
    // DONT COM_PORT turns down the offer made in OPENING, so open itself fails and leaves no
    // descriptor to wait on.
    server = std::make_unique<ScriptedServer>(
        std::vector<ScriptedServer::Step>{{OPENING.size(), {IAC, DONT, COM_PORT}}});
    url = server->url("rfc2217");
    port = make_port_backend(url);

    const PortError error = port->open(url, 789, 1578);
    EXPECT_EQ(error.fault, PortFault::other);
    EXPECT_EQ(error.cause,
              "the server does not let the serial line be set (no RFC 2217); use socket://");
    EXPECT_EQ(port->wait_fd(), -1);
}

TEST_F(NetworkPortTest, Rfc2217TellsOfAServerThatHangsUpInsteadOfNegotiating) {
    // The third value of the step makes the server hang up, here after OPENING and without having
    // sent a byte.
    server = std::make_unique<ScriptedServer>(
        std::vector<ScriptedServer::Step>{{OPENING.size(), {}, true}});
    url = server->url("rfc2217");
    port = make_port_backend(url);

    const PortError error = port->open(url, 789, 1578);
    EXPECT_EQ(error.fault, PortFault::other);
    EXPECT_EQ(error.cause, "the server closed the connection");
}

TEST_F(NetworkPortTest, ServerThatHangsUpIsGoneOnceItsLastByteIsRead) {
    connect("rfc2217", rfc2217_script({{1, {0x06}, true}}));
    const std::uint8_t eot = 0x04;
    port->write(&eot, 1);
    ASSERT_EQ(read_bytes(1), Bytes{0x06});
    // The hang-up may reach the port later than the last byte, so the test keeps waiting and
    // polling until gone() turns true or the time is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::uint16_t pending = 0;
    while (!port->gone() && std::chrono::steady_clock::now() < deadline) {
        wait_for_port(50, port->wait_fd());
        port->status(&pending);
    }

    EXPECT_TRUE(port->gone());
    EXPECT_EQ(port->why_gone().cause, "the server closed the connection");
    EXPECT_EQ(port->wait_fd(), -1);
    EXPECT_EQ(port->write(&eot, 1), -1);
}

TEST_F(NetworkPortTest, RawSocketCarriesEveryByteAsItIsAndSaysItCannotSetTheLine) {
    connect("socket", {{3, {0xFF, 0xFF, IAC, NOP, 0x06}}});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], url +
                              ": line settings cannot be applied to a raw TCP port; the terminal "
                              "server's own settings apply (rfc2217:// sets them)");

    const std::uint8_t bytes[] = {0xFF, IAC, 0x05};
    EXPECT_EQ(port->write(bytes, 3), 3);
    EXPECT_EQ(read_bytes(5), (Bytes{0xFF, 0xFF, IAC, NOP, 0x06}));
    port->flush_tx();
    port->flush_rx();
    port->close();

    EXPECT_EQ(server->finish(), (Bytes{0xFF, IAC, 0x05}));
}

// These two wait out the five seconds that a server gets to answer.
TEST_F(NetworkPortTest, Rfc2217GivesUpOnAServerThatNeverNegotiates) {
    // With an empty script the connection is made but no answer follows, so the limit on the
    // negotiation ends the open, not the one on connecting.
    server = std::make_unique<ScriptedServer>(std::vector<ScriptedServer::Step>{});
    url = server->url("rfc2217");
    port = make_port_backend(url);

    const PortError error = port->open(url, 789, 1578);
    EXPECT_EQ(error.fault, PortFault::other);
    EXPECT_EQ(error.cause, "no answer to the COM port option within 5 s");
}

TEST_F(NetworkPortTest, ConnectionThatIsNeverAcceptedEndsAfterFiveSeconds) {
    // A listener whose queue is full drops every further request to connect unanswered.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // sin_port stays 0, which lets the system choose a free port; getsockname below finds out
    // which.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // Even with a backlog of 0, Linux keeps one finished connection waiting. This socket takes
    // that place, so the port's own request goes unanswered.
    const int queued = socket(AF_INET, SOCK_STREAM, 0);
    // The leading :: picks the system call, which the fixture's own connect would otherwise hide.
    ASSERT_EQ(::connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    url = "socket://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    port = make_port_backend(url);

    const PortError error = port->open(url, 789, 1578);
    EXPECT_EQ(error.fault, PortFault::other);
    EXPECT_EQ(error.cause, "no answer within 5 s");
    close(queued);
    close(listener);
}

}  // namespace
