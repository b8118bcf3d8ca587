#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "serial/custom_baud.h"
#include "serial/port.h"
#include "serial/port_backend.h"
#include "tests/support/temp_dir.h"

namespace {

// 7200 and 14400 have no termios constant here. A pseudo-terminal takes any rate, so its slave
// shows what the port asked of the driver; the fixture keeps its own descriptor of the slave to
// read that back.
class CustomBaudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[128];
        ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        device_ = name;
        port_ = make_system_port();
    }

    bool open_port() { return port_->open(device_, RX_QUEUE_SIZE, TX_QUEUE_SIZE).ok(); }
    PortError configure(const char* config) { return port_->configure(config, notices_); }

    void TearDown() override {
        port_.reset();
        ::close(master_);
        ::close(slave_);
    }

    int master_ = -1;
    int slave_ = -1;
    std::string device_;
    std::unique_ptr<PortBackend> port_;
    std::vector<std::string> notices_;
};

TEST_F(CustomBaudTest, RatesWithoutAConstantAreSetAndReadBack) {
    const struct {
        const char* text;
        std::uint32_t rate;
    } cases[] = {{"COM1:7200,n,8,1", 7200}, {"COM2:14400,e,7,2", 14400}};
    ASSERT_TRUE(open_port());
    for (const auto& line : cases) {
        EXPECT_TRUE(configure(line.text).ok()) << line.text;
        EXPECT_EQ(read_custom_baud(slave_), line.rate) << line.text;
    }
    // The rest of the line is set as for any other rate.
    termios applied{};
    ASSERT_EQ(tcgetattr(slave_, &applied), 0);
    EXPECT_NE(applied.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(applied.c_lflag & (ICANON | ECHO | ISIG), 0u);
}

TEST_F(CustomBaudTest, ListedRateAfterACustomOneTakesBothDirections) {
    ASSERT_TRUE(open_port());
    ASSERT_TRUE(configure("COM1:14400,n,8,1").ok());
    ASSERT_TRUE(configure("COM1:9600,n,8,1").ok());

    termios applied{};
    ASSERT_EQ(tcgetattr(slave_, &applied), 0);
    EXPECT_EQ(cfgetospeed(&applied), B9600);
    EXPECT_EQ(cfgetispeed(&applied), B9600);
    EXPECT_EQ(read_custom_baud(slave_), 9600u);
}

// Whether the device ran at a listed rate or at one without a constant before, and whichever kind
// the transfer used, closing brings the old rate back.
TEST_F(CustomBaudTest, CloseRestoresTheRateFoundAtOpen) {
    const struct {
        std::uint32_t before;  // 0: the pseudo-terminal's own rate
        const char* used;
    } cases[] = {
        {0, "COM1:7200,n,8,1"},
        {14400, "COM1:7200,n,8,1"},
        {14400, "COM1:19200,n,8,1"},
    };
    for (const auto& line : cases) {
        if (line.before != 0) {
            ASSERT_TRUE(set_custom_baud(slave_, line.before));
        }
        const std::uint32_t before = read_custom_baud(slave_);
        ASSERT_TRUE(open_port());
        ASSERT_TRUE(configure(line.used).ok());

        port_->close();
        EXPECT_EQ(read_custom_baud(slave_), before) << line.before << " then " << line.used;
    }
}

TEST(CustomBaud, WhatIsNoTerminalRefusesTheRate) {
    TempDir dir;
    dir.write("plain", "not a terminal");
    const int fd = ::open((dir / "plain").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(set_custom_baud(fd, 7200));
    EXPECT_EQ(read_custom_baud(fd), 0u);
    ::close(fd);
}

}  // namespace
