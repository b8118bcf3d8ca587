#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "serial/line_context.h"
#include "serial/port.h"
#include "serial/port_backend.h"
#include "tests/support/temp_dir.h"

#ifdef TIOCGSERIAL
#include <linux/serial.h>
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

// Long enough for a loaded machine to move bytes through a pseudo-terminal; only reached when a
// test fails.
constexpr auto TRANSFER_LIMIT = std::chrono::seconds(5);
constexpr int POLL_STEP_MS = 10;

const Bytes AWKWARD_BYTES = {0x00, 0x11, 0x13, 0xFF, 0x0D, 0x0A, 0x7F, 0x03, 0xFF, 0xFF, 0x80};

// A pseudo-terminal pair: the port opens the slave by name while this fixture keeps its own
// descriptor of the slave open, as the simulated terminal does, and plays the far end on the
// master side.
class PseudoTerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[128];
        ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        device_ = name;
        fcntl(master_, F_SETFL, O_NONBLOCK);
    }

    void TearDown() override {
        port_.reset();
        close_master();
        ::close(slave_);
    }

    void close_master() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }

    bool open_port(const char* config = "COM1:19200,n,8,1") {
        port_ = make_system_port();
        return port_->open(device_, RX_QUEUE_SIZE, TX_QUEUE_SIZE).ok() && configure(config).ok();
    }

    PortError configure(const char* config) { return port_->configure(config, notices_); }

    void master_write(const Bytes& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    Bytes master_read(std::size_t count) {
        Bytes got;
        const auto limit = std::chrono::steady_clock::now() + TRANSFER_LIMIT;
        while (got.size() < count && std::chrono::steady_clock::now() < limit) {
            pollfd watch{master_, POLLIN, 0};
            poll(&watch, 1, POLL_STEP_MS);
            std::uint8_t chunk[256];
            const ssize_t n = ::read(master_, chunk, sizeof chunk);
            if (n > 0) {
                got.insert(got.end(), chunk, chunk + n);
            }
        }
        return got;
    }

    // Waits, on the port's own descriptor, until the port reports count bytes waiting.
    std::uint16_t wait_pending(std::uint16_t count) {
        const auto limit = std::chrono::steady_clock::now() + TRANSFER_LIMIT;
        std::uint16_t pending = 0;
        while (true) {
            port_->status(&pending);
            if (pending >= count || std::chrono::steady_clock::now() >= limit) {
                return pending;
            }
            pollfd watch{port_->wait_fd(), POLLIN, 0};
            poll(&watch, 1, POLL_STEP_MS);
        }
    }

    // Waits until the device holds count bytes that the port has not taken yet, as our own
    // descriptor of the slave counts them.
    int wait_in_device(int count) {
        const auto limit = std::chrono::steady_clock::now() + TRANSFER_LIMIT;
        int in_device = 0;
        while (in_device < count && std::chrono::steady_clock::now() < limit) {
            ioctl(slave_, FIONREAD, &in_device);
        }
        return in_device;
    }

    Bytes read_all() {
        Bytes got;
        std::uint8_t byte;
        while (port_->read_byte(byte) == 1) {
            got.push_back(byte);
        }
        return got;
    }

    termios slave_settings() const {
        termios t{};
        tcgetattr(slave_, &t);
        return t;
    }

    int master_ = -1;
    int slave_ = -1;
    std::string device_;
    std::unique_ptr<PortBackend> port_;
    std::vector<std::string> notices_;  // what the configurations told besides their result
};

class RawBytesTest : public PseudoTerminalTest,
                     public ::testing::WithParamInterface<const char*> {};

// Flow-control, line-end and marking bytes pass unchanged in both directions, with and without
// parity checking (which doubles 0xFF on the way in).
TEST_P(RawBytesTest, BytesPassUnchangedBothWays) {
    ASSERT_TRUE(open_port(GetParam()));

    EXPECT_EQ(port_->write(AWKWARD_BYTES.data(), AWKWARD_BYTES.size()),
              static_cast<int>(AWKWARD_BYTES.size()));
    EXPECT_EQ(master_read(AWKWARD_BYTES.size()), AWKWARD_BYTES);

    master_write(AWKWARD_BYTES);
    EXPECT_EQ(wait_pending(AWKWARD_BYTES.size()), AWKWARD_BYTES.size());
    EXPECT_EQ(read_all(), AWKWARD_BYTES);
    std::uint16_t pending = 1;
    EXPECT_EQ(port_->status(&pending), 0);
    EXPECT_EQ(pending, 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, RawBytesTest,
                         ::testing::Values("COM1:19200,n,8,1", "COM1:9600,e,7,1",
                                           "COM1:115200,o,8,2"));

TEST_F(PseudoTerminalTest, ConfigureAppliesRawModeAndCloseRestoresTheOldSettings) {
    const termios before = slave_settings();
    ASSERT_TRUE(open_port("COM3:9600,n,8,2"));

    const termios applied = slave_settings();
    EXPECT_EQ(cfgetospeed(&applied), B9600);
    EXPECT_EQ(cfgetispeed(&applied), B9600);
    EXPECT_NE(applied.c_cflag & CSTOPB, 0u);
    EXPECT_NE(applied.c_cflag & CLOCAL, 0u);
    EXPECT_EQ(applied.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(applied.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(applied.c_oflag & OPOST, 0u);
    EXPECT_EQ(applied.c_cc[VMIN], 1);

    port_->close();
    const termios after = slave_settings();
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST_F(PseudoTerminalTest, EveryRateOfTheSettingsIsAccepted) {
    struct Rate {
        const char* text;
        speed_t speed;
    };
    const Rate rates[] = {
        {"COM1:300,n,8,1", B300},       {"COM1:600,n,8,1", B600},     {"COM1:1200,n,8,1", B1200},
        {"COM1:2400,n,8,1", B2400},     {"COM1:4800,n,8,1", B4800},   {"COM1:9600,n,8,1", B9600},
        {"COM1:19200,n,8,1", B19200},   {"COM1:38400,n,8,1", B38400}, {"COM1:57600,n,8,1", B57600},
        {"COM1:115200,n,8,1", B115200},
    };
    port_ = make_system_port();
    ASSERT_TRUE(port_->open(device_, RX_QUEUE_SIZE, TX_QUEUE_SIZE).ok());
    for (const Rate& rate : rates) {
        EXPECT_TRUE(configure(rate.text).ok()) << rate.text;
        const termios applied = slave_settings();
        EXPECT_EQ(cfgetospeed(&applied), rate.speed) << rate.text;
    }
}

TEST_F(PseudoTerminalTest, RateOrTextTheDeviceCannotTakeIsRefused) {
    port_ = make_system_port();
    ASSERT_TRUE(port_->open(device_, RX_QUEUE_SIZE, TX_QUEUE_SIZE).ok());
    for (const char* text : {"COM1:12345,n,8,1", "COM1:110,n,8,1", "COM1:0,n,8,1", "COM1:19200,n,8",
                             "COM1:19200,x,8,1"}) {
        const PortError error = configure(text);
        EXPECT_EQ(error.fault, PortFault::refused) << text;
        EXPECT_EQ(error.cause, std::string("does not take the line settings ") + (text + 5));
    }
}

TEST_F(PseudoTerminalTest, HeldDeviceIsRefusedUntilReleased) {
    ASSERT_TRUE(open_port());
    auto second = make_system_port();
    // Only root passes the exclusive flag; then the lock refuses, and the system names its holder.
    const PortError refused = second->open(device_, RX_QUEUE_SIZE, TX_QUEUE_SIZE);
    EXPECT_EQ(refused.fault, PortFault::busy);
    EXPECT_NE(refused.cause.find("in use by another program"), std::string::npos);
    if (geteuid() == 0) {
        EXPECT_NE(refused.cause.find("pid " + std::to_string(getpid()) + ")"), std::string::npos)
            << refused.cause;
    }
#ifdef TIOCGEXCL
    int exclusive = 0;
    ASSERT_EQ(ioctl(slave_, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
#endif

    port_->close();
#ifdef TIOCGEXCL
    // Our own slave descriptor stays open, so the flag would outlive the port's close.
    ASSERT_EQ(ioctl(slave_, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
#endif
    ASSERT_TRUE(second->open(device_, RX_QUEUE_SIZE, TX_QUEUE_SIZE).ok());

    // Destroying an open port releases it too.
    second.reset();
    EXPECT_TRUE(open_port());
}

// The port asks the driver for low latency while it is open; a pseudo-terminal refuses, as many
// drivers do, and the port must carry bytes as if it had not asked.
TEST_F(PseudoTerminalTest, DriverThatRefusesLowLatencyStillCarriesBytes) {
#ifdef TIOCGSERIAL
    serial_struct serial{};
    ASSERT_NE(ioctl(slave_, TIOCGSERIAL, &serial), 0);
#endif
    ASSERT_TRUE(open_port("COM1:115200,n,8,1"));
    const std::uint8_t enq[] = {0x05};
    EXPECT_EQ(port_->write(enq, 1), 1);
    EXPECT_EQ(master_read(1), Bytes{0x05});
    master_write({0x06});
    EXPECT_EQ(wait_pending(1), 1);
    EXPECT_EQ(read_all(), Bytes{0x06});

    port_->close();
    EXPECT_TRUE(open_port());
}

TEST_F(PseudoTerminalTest, WhatIsNotAnOpenableTerminalIsRefused) {
    TempDir dir;
    dir.write("plain", "not a terminal");
    struct Case {
        std::string path;
        PortFault fault;
        const char* cause;
    };
    for (const Case& c : {Case{dir / "missing", PortFault::missing, "no such device"},
                          Case{dir / "plain", PortFault::not_a_port, "not a serial device"},
                          Case{dir / "", PortFault::not_a_port, "not a serial device"}}) {
        port_ = make_system_port();
        const PortError error = port_->open(c.path, RX_QUEUE_SIZE, TX_QUEUE_SIZE);
        EXPECT_EQ(error.fault, c.fault) << c.path;
        EXPECT_EQ(error.cause, c.cause) << c.path;
        EXPECT_EQ(port_->wait_fd(), -1);
    }
}

TEST_F(PseudoTerminalTest, FlushRxDropsBufferedAndQueuedInput) {
    ASSERT_TRUE(open_port());
    master_write({0x41, 0x42});
    ASSERT_EQ(wait_pending(2), 2);

    // These stay in the device: only our own descriptor of the slave is asked how many wait.
    master_write({0x43, 0x44, 0x45});
    ASSERT_EQ(wait_in_device(3), 3);

    port_->flush_rx();
    std::uint16_t pending = 1;
    port_->status(&pending);
    EXPECT_EQ(pending, 0);
    std::uint8_t byte;
    EXPECT_EQ(port_->read_byte(byte), 0);
}

TEST_F(PseudoTerminalTest, FarEndClosingLeavesAQuietPort) {
    ASSERT_TRUE(open_port());
    ASSERT_GE(port_->wait_fd(), 0);
    close_master();

    std::uint16_t pending = 1;
    port_->status(&pending);
    EXPECT_EQ(pending, 0);
    // No descriptor to wait on: a hung-up one is readable for ever and would turn every wait
    // into a busy loop.
    EXPECT_EQ(port_->wait_fd(), -1);
    EXPECT_TRUE(port_->gone());
    std::uint8_t byte;
    EXPECT_EQ(port_->read_byte(byte), 0);
    const std::uint8_t frame[] = {0x05};
    EXPECT_EQ(port_->write(frame, 1), -1);
    EXPECT_FALSE(configure("COM1:19200,n,8,1").ok());
    port_->status(&pending);
    EXPECT_EQ(pending, 0);
    port_->close();
    EXPECT_FALSE(port_->gone());
}

// The receive driver asks for the count before every byte it reads: while bytes wait in the
// port, that answer comes from them alone. A caller that asks again without reading is waiting
// for more, and must see what the device received since.
TEST_F(PseudoTerminalTest, CountBeforeEachReadComesFromTheBufferAndAWaitingCallerSeesMore) {
    ASSERT_TRUE(open_port());
    master_write({0x41, 0x42});
    ASSERT_EQ(wait_pending(2), 2);
    std::uint8_t byte = 0;
    ASSERT_EQ(port_->read_byte(byte), 1);
    EXPECT_EQ(byte, 0x41);

    master_write({0x43, 0x44, 0x45});
    ASSERT_EQ(wait_in_device(3), 3);
    std::uint16_t pending = 0;
    port_->status(&pending);
    EXPECT_EQ(pending, 1);
    port_->status(&pending);
    EXPECT_EQ(pending, 4);
    EXPECT_EQ(read_all(), (Bytes{0x42, 0x43, 0x44, 0x45}));
}

// Once the reads have emptied the buffer and the device, the next count is 0 without asking the
// device again: its caller waits on the descriptor, which wakes at once for bytes that came in
// between, and the count after that wait has them.
TEST_F(PseudoTerminalTest, BytesComingRightAfterTheReadsEmptiedThePortEndTheNextWait) {
    ASSERT_TRUE(open_port());
    master_write({0x41});
    ASSERT_EQ(wait_pending(1), 1);
    ASSERT_EQ(read_all(), Bytes{0x41});

    master_write({0x42, 0x43});
    ASSERT_EQ(wait_in_device(2), 2);
    std::uint16_t pending = 1;
    port_->status(&pending);
    EXPECT_EQ(pending, 0);
    pollfd watch{port_->wait_fd(), POLLIN, 0};
    EXPECT_EQ(poll(&watch, 1, 0), 1);
    port_->status(&pending);
    EXPECT_EQ(pending, 2);
    EXPECT_EQ(read_all(), (Bytes{0x42, 0x43}));
}

// The peer's last answer often comes just before it hangs up; what was received by then is
// still handed out.
TEST_F(PseudoTerminalTest, BytesReceivedBeforeTheHangUpAreStillRead) {
    ASSERT_TRUE(open_port());
    master_write({0x06});
    ASSERT_EQ(wait_pending(1), 1);
    close_master();

    std::uint16_t pending = 0;
    port_->status(&pending);
    EXPECT_EQ(port_->wait_fd(), -1);
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(read_all(), Bytes{0x06});
    port_->status(&pending);
    EXPECT_EQ(pending, 0);
}

// The port layer over the system's backend, as a transfer uses it.
class SystemPortTest : public PseudoTerminalTest {
  protected:
    void SetUp() override {
        PseudoTerminalTest::SetUp();
        ctx.line.comm.port_index = 1;
        ctx.line.port_devices[1] = device_;
    }

    void TearDown() override {
        com_close(ctx);
        PseudoTerminalTest::TearDown();
    }

    LineContext ctx;
};

TEST_F(SystemPortTest, TransferOpensWritesReadsAndCloses) {
    ASSERT_EQ(com_open(ctx), Er_NOERROR);
    ASSERT_GE(com_wait_fd(ctx), 0);

    const std::uint8_t enq[] = {0x05};
    EXPECT_EQ(com_write(ctx, 1, enq), 1);
    EXPECT_EQ(master_read(1), Bytes{0x05});

    master_write({0x06});
    const auto limit = std::chrono::steady_clock::now() + TRANSFER_LIMIT;
    while (com_pending(ctx) == 0 && std::chrono::steady_clock::now() < limit) {
        pollfd watch{com_wait_fd(ctx), POLLIN, 0};
        poll(&watch, 1, POLL_STEP_MS);
    }
    EXPECT_EQ(com_getc(ctx), 0x06);

    com_close(ctx);
    EXPECT_EQ(com_wait_fd(ctx), -1);
    EXPECT_EQ(com_open(ctx), Er_NOERROR);
}

TEST_F(SystemPortTest, RefusedSettingsAndMissingDevicesEndTheOpen) {
    ctx.line.comm.baud_rate = 12345;
    EXPECT_EQ(com_open(ctx), Er_OPTION);
    EXPECT_LT(ctx.port.com_id, 0);
    // The refused configuration released the device.
    ctx.line.comm.baud_rate = 19200;
    EXPECT_EQ(com_open(ctx), Er_NOERROR);
    com_close(ctx);

    ctx.line.port_devices[1] = device_ + "-missing";
    EXPECT_EQ(com_open(ctx), Er_PORT);
    EXPECT_LT(ctx.port.com_id, 0);
}

}  // namespace
