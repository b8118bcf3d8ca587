// A terminal server that vanishes without a close (its power cut, a cable pulled) under an idle
// receive loop: in a network namespace of the test's own, where only 127.0.0.1 lives, nft drops
// every packet of the server's port, as a dead line would. The loop must notice within a minute,
// though it sends nothing while it waits, and dial again until the server answers. It takes
// the better part of a minute of real time: the suite is one of the slow ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "terminal_server.h"
#include "tests/integration/pseudo_terminal.h"

namespace {

constexpr const char* NFT = "/usr/sbin/nft";
constexpr const char* IP = "/usr/sbin/ip";
constexpr const char* TABLE = "ostrel_test";
constexpr std::uint8_t ENQ = 0x05;
constexpr std::uint8_t ACK = 0x06;

// This thread, and the programs it starts, in a network namespace of their own with its loopback
// up; the thread's own namespace again at the end.
class OwnNetwork : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(NFT) || !std::filesystem::exists(IP)) {
            GTEST_SKIP() << "nft or ip is missing (scripts/setup.sh installs nftables, iproute2)";
        }
        before_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(before_, 0) << std::strerror(errno);
        if (::unshare(CLONE_NEWNET) != 0) {
            GTEST_SKIP() << "no network namespace of its own here: " << std::strerror(errno);
        }
        // A second loopback address, never talked to: the resolver takes 127.0.0.1 for a name
        // only where some IPv4 address besides it is configured (AI_ADDRCONFIG).
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{IP, "link", "set", "lo", "up"},
              std::vector<std::string>{IP, "address", "add", "127.0.0.2/8", "dev", "lo"}}) {
            const Finished run = run_program(command);
            ASSERT_EQ(run.status, 0) << run.err;
        }
    }

    void TearDown() override {
        if (before_ >= 0) {
            ::setns(before_, CLONE_NEWNET);
            ::close(before_);
        }
    }

    // Runs nft with the commands given; its complaint when it fails.
    static std::string nft(const std::string& commands) {
        const Finished run = run_program({NFT, commands});
        return run.status == 0 ? "" : run.err;
    }

  private:
    int before_ = -1;
};

class SlowVanishedServer : public OwnNetwork {};

TEST_F(SlowVanishedServer, AnIdleLoopNoticesWithinAMinuteAndDialsAgain) {
    TempDir dir;
    std::filesystem::create_directories(dir / "pc");
    // The cradle's line: nothing calls on it until the test does.
    const PseudoTerminal line;
    const TerminalServer server(dir, Accepter::raw, line.device());
    const std::string port = std::to_string(server.port());
    Background loop({program_path("ostrel"), "receive", "--loop", dir / "pc", "--port",
                     server.url(), "--settings", dir / "ostrel.ini", "--log",
                     dir / "transfers.log"});
    std::string said;
    // Said once the connection stands.
    ASSERT_TRUE(loop.await_error_line("the terminal server's own settings apply", 10'000, said))
        << said;

    ASSERT_EQ(nft("add table inet " + std::string(TABLE) + "; add chain inet " + TABLE +
                  " input { type filter hook input priority 0; }; add rule inet " + TABLE +
                  " input tcp sport " + port + " drop; add rule inet " + TABLE +
                  " input tcp dport " + port + " drop"),
              "");
    const bool noticed = loop.await_error_line("waiting for it under this name", 60'000, said);
    ASSERT_EQ(nft("delete table inet " + std::string(TABLE)), "");
    ASSERT_TRUE(noticed) << "not noticed within a minute: " << said;
    ASSERT_TRUE(loop.await_error_line("the device is there again", 30'000, said)) << said;
    // The new connection carries the line both ways: a terminal's ENQ is answered.
    ASSERT_EQ(::write(line.master(), &ENQ, 1), 1);
    std::uint8_t answer = 0;
    pollfd readable{line.master(), POLLIN, 0};
    ASSERT_EQ(::poll(&readable, 1, 5'000), 1);
    ASSERT_EQ(::read(line.master(), &answer, 1), 1);
    EXPECT_EQ(answer, ACK);
    ASSERT_EQ(::kill(loop.pid(), SIGTERM), 0);
    const Finished ended = loop.wait();

    EXPECT_EQ(ended.status, 0) << said << ended.err;
    EXPECT_NE(said.find(server.url() + ": Connection timed out"), std::string::npos) << said;
    const std::string log = dir.read("transfers.log");
    EXPECT_LT(log.find("\"event\":\"device_gone\""), log.find("\"event\":\"device_back\"")) << log;
}

}  // namespace
