// ostrel-terminal as a real process on a pseudo-terminal, with a few lines of PC in the test.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "line_bytes.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

// Only a guard against a hung test: every answer comes at once.
constexpr int GUARD_MS = 5000;

bool readable(int fd) {
    pollfd wait{fd, POLLIN, 0};
    return poll(&wait, 1, GUARD_MS) == 1;
}

std::string read_until_end(int fd) {
    std::string text;
    char chunk[512];
    while (readable(fd)) {
        const ssize_t count = read(fd, chunk, sizeof chunk);
        if (count <= 0) {
            break;
        }
        text.append(chunk, static_cast<std::size_t>(count));
    }
    return text;
}

class RunningTerminal {
  public:
    explicit RunningTerminal(std::vector<std::string> arguments) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        arguments.insert(arguments.begin(), OSTREL_TERMINAL);
        std::vector<char*> argv;
        for (std::string& word : arguments) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawn(&pid_, OSTREL_TERMINAL, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        output_ = fds[0];
    }

    ~RunningTerminal() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
    }

    // The first line of the output: the slave's path.
    std::string first_line() {
        std::string line;
        char c;
        while (readable(output_) && read(output_, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    }

    void signal(int number) { kill(pid_, number); }

    // The exit status and everything printed after the first line.
    int wait(std::string& rest) {
        rest = read_until_end(output_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int output_ = -1;
};

Bytes exchange_on(int fd, const Bytes& sent) {
    if (write(fd, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size()) || !readable(fd)) {
        return nothing;
    }
    std::uint8_t answer[16];
    const ssize_t count = read(fd, answer, sizeof answer);
    return count > 0 ? Bytes(answer, answer + count) : nothing;
}

TEST(TerminalProcess, receivesAFileOverAPseudoTerminal) {
    TempDir dir;
    RunningTerminal terminal({"--pty", "--timeout-ms", "500", "receive", "--dir", dir / ""});
    const std::string device = terminal.first_line();
    ASSERT_FALSE(device.empty());
    const int pc = open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(pc, 0) << device;

    EXPECT_EQ(exchange_on(pc, enq), ack);
    EXPECT_EQ(exchange_on(pc, framed(0x01, "ITEMS.DAT   000010204T9\x03")), ack);
    EXPECT_EQ(exchange_on(pc, framed(0x02,
                                     "00001"
                                     "ab\x03\x05" +
                                         std::string(249, 'z') + "\x03")),
              ack);
    EXPECT_EQ(exchange_on(pc, eot), ack);
    close(pc);

    std::string printed;
    EXPECT_EQ(terminal.wait(printed), 0) << printed;
    EXPECT_EQ(dir.read("ITEMS.DAT"), "ab\x03\x05" + std::string(249, 'z') + "\r\n");
    EXPECT_NE(printed.find("heading ITEMS.DAT records=1 fields=4,249\n"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("stored ITEMS.DAT 1 records\n"), std::string::npos) << printed;
}

// A device as the terminal finds it: the test holds the master side, as the PC would.
class DeviceLine : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        // Settings of the device's own, unlike the terminal's; raw, so that nothing echoes.
        termios own{};
        ASSERT_EQ(tcgetattr(slave, &own), 0);
        cfmakeraw(&own);
        cfsetspeed(&own, B9600);
        own.c_cc[VMIN] = 5;
        own.c_cc[VTIME] = 3;
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &own), 0);
        ASSERT_EQ(tcgetattr(slave, &before), 0);
    }

    // ENQ until the terminal, which clears the line when it opens it, answers.
    bool answers_enq() const {
        for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
            pollfd wait{master, POLLIN, 0};
            if (write(master, enq.data(), enq.size()) == 1 && poll(&wait, 1, ATTEMPT_MS) == 1) {
                return next_byte() == ack.front();
            }
        }
        return false;
    }

    // Whether an EOT comes, after what else the terminal still had to say.
    bool eot_comes() const {
        for (int answer = next_byte(); answer >= 0; answer = next_byte()) {
            if (answer == eot.front()) {
                return true;
            }
        }
        return false;
    }

    int next_byte() const {
        std::uint8_t byte = 0;
        return readable(master) && read(master, &byte, 1) == 1 ? byte : -1;
    }
    void TearDown() override {
        close(master);
        close(slave);
    }

    bool set_back() const {
        termios now{};
        return tcgetattr(slave, &now) == 0 && now.c_iflag == before.c_iflag &&
               now.c_oflag == before.c_oflag && now.c_cflag == before.c_cflag &&
               now.c_lflag == before.c_lflag && cfgetospeed(&now) == cfgetospeed(&before) &&
               std::memcmp(now.c_cc, before.c_cc, sizeof now.c_cc) == 0;
    }

    static constexpr int ATTEMPTS = 50;
    static constexpr int ATTEMPT_MS = 100;
    int master = -1;
    int slave = -1;
    char name[64] = {};
    termios before{};
};

// A service manager's stop: the transfer under way ends with EOT, and the device is left with
// the settings it had.
TEST_F(DeviceLine, AStopEndsTheTransferWithEotAndSetsTheDeviceBack) {
    for (const int number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number);
        TempDir dir;
        RunningTerminal terminal({"--device", name, "receive", "--dir", dir / ""});
        ASSERT_TRUE(answers_enq());
        terminal.signal(number);
        EXPECT_TRUE(eot_comes());
        std::string printed;
        EXPECT_EQ(terminal.wait(printed), 1);
        EXPECT_NE(printed.find("stopped by a signal: EOT"), std::string::npos) << printed;
        EXPECT_TRUE(set_back());
    }
}

}  // namespace
