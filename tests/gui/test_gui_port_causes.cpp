// The desktop program's log after a port that cannot be opened: the result line as it always
// was, and below it the same cause that ostrel prints, over as many lines as it needs.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gui_fixture.h"
#include "tests/integration/pseudo_terminal.h"

namespace {

using ::testing::HasSubstr;

constexpr const char* PORT_NOT_AVAILABLE = "75 : Designated Port not available.";

// The lines below the result line, joined again into the one text they were cut from.
std::string cause_below(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        text += (text.empty() ? "" : " ") + line.substr(line.find_first_not_of(' '));
    }
    return text;
}

class GuiPortCauseTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        dir.write("PROG.PD3", "10 REM\r\n");
    }

    std::vector<std::string> send_through(const std::string& port) {
        settings.port_devices[0] = port;
        gui->open_answers = {dir / "PROG.PD3"};
        gui->trigger(CMD_SEND);
        return gui->log_lines();
    }

    const PseudoTerminal line;
    const std::string& device = line.device();
};

TEST_F(GuiPortCauseTest, PortThatDoesNotExist) {
    const std::vector<std::string> lines = send_through(dir / "ttyUSB9");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], PORT_NOT_AVAILABLE);
    EXPECT_EQ(cause_below(lines), dir / "ttyUSB9" + ": no such device; see Options > Ports");
}

TEST_F(GuiPortCauseTest, PortThatAnotherProgramHolds) {
    const int held = open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    const std::vector<std::string> lines = send_through(device);

    close(held);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], PORT_NOT_AVAILABLE);
    EXPECT_THAT(cause_below(lines),
                HasSubstr(device + ": in use by another program (test_gui, pid " +
                          std::to_string(getpid()) + "); end that program"));
}

// The program runs as a user outside the group that owns the device for the length of the send.
TEST_F(GuiPortCauseTest, PortThatThisUserMayNotOpen) {
    const struct group* dialout = getgrnam("dialout");
    const struct passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || dialout == nullptr || nobody == nullptr) {
        GTEST_SKIP() << "needs root, to give the device to dialout and to act as nobody";
    }
    ASSERT_EQ(chown(device.c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(chmod(device.c_str(), 0660), 0);
    chmod(dir.path().c_str(), 0755);

    ASSERT_EQ(seteuid(nobody->pw_uid), 0);
    const std::vector<std::string> lines = send_through(device);
    ASSERT_EQ(seteuid(0), 0);

    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], PORT_NOT_AVAILABLE);
    EXPECT_EQ(cause_below(lines),
              device +
                  ": permission denied; it belongs to the group dialout, which you are not "
                  "in: join it (sudo usermod -aG dialout $USER) and log in again");
}

}  // namespace
