#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <ostream>
#include <string>

#include "file_transfer.h"
#include "mounted_folder.h"
#include "record_lines.h"

namespace {

struct Stopping {
    Direction direction;
    int signal;
    const char* name;
};

void PrintTo(const Stopping& stopping, std::ostream* out) {
    *out << stopping.name;
}

// The line settings of the pseudo-terminal's slave, as a program that opens it next finds them.
termios settings_of(const std::string& device) {
    termios settings{};
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0) << device << ": " << std::strerror(errno);
    if (fd >= 0) {
        EXPECT_EQ(::tcgetattr(fd, &settings), 0);
        ::close(fd);
    }
    return settings;
}

bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

constexpr int TERMINAL_WAIT_MS = 5000;

// Whether the terminal, which may stay on, tells within a few seconds that the PC ended the
// transfer: it got the EOT of the abort.
bool terminal_told(Background& terminal) {
    for (std::string line = terminal.read_line(TERMINAL_WAIT_MS); !line.empty();
         line = terminal.read_line(TERMINAL_WAIT_MS)) {
        if (line.find("the PC ended the transfer") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A service manager's stop or a closed terminal window, in the middle of a transfer: the
// transfer ends as Ctrl-C ends it, with the terminal told and the port as it was before.
class StopSignal : public FileTransfer, public ::testing::WithParamInterface<Stopping> {};

TEST_P(StopSignal, AbortsTheTransferAndLeavesThePortAndTheFolderAsTheyWere) {
    prepare(GetParam().direction, record_lines(60, RECORD_LEN, 31), {"--delay", "50"});
    const auto before = target_files();
    const termios line_before = settings_of(device);
    const auto ostrel = start();
    ASSERT_TRUE(wait_for_event("text 00002 ok"));

    ASSERT_EQ(::kill(ostrel->pid(), GetParam().signal), 0);
    const Finished run = ostrel->wait();

    EXPECT_EQ(run.status, 90) << run.out << run.err;
    EXPECT_EQ(run.out, "90 : Aborted by break key.\n");
    EXPECT_TRUE(terminal_told(*terminal));
    EXPECT_EQ(target_files(), before) << "a temporary file was left, or the older one touched";
    EXPECT_TRUE(same_settings(settings_of(device), line_before));
    if (running_as_root()) {
        // The exclusive use of the port is given up: a user who is not root may open it again.
        ASSERT_EQ(::chmod(device.c_str(), 0666), 0);
        const Finished reopened =
            run_program({"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                         "/bin/sh", "-c", ": <>" + device});
        EXPECT_EQ(reopened.status, 0) << reopened.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         ::testing::Values(Stopping{Direction::send, SIGTERM, "SendTerm"},
                                           Stopping{Direction::send, SIGHUP, "SendHangUp"},
                                           Stopping{Direction::receive, SIGTERM, "ReceiveTerm"},
                                           Stopping{Direction::receive, SIGHUP, "ReceiveHangUp"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
