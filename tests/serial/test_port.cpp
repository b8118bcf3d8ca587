#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/dispatch.h"
#include "serial/line_context.h"
#include "serial/port.h"
#include "tests/serial/line_test_context.h"
#include "tests/support/memory_port.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/virtual_clock.h"

namespace {

constexpr std::uint8_t ENQ = 0x05;
constexpr std::uint8_t ACK = 0x06;

class PortTest : public ::testing::Test {
  protected:
    void TearDown() override { com_close(ctx); }

    // The value com_getc hands out after the query that com_pending makes first.
    std::int16_t poll_and_read() {
        EXPECT_GT(com_pending(ctx), 0);
        return com_getc(ctx);
    }

    VirtualClock clock;
    MemoryPort peer{clock};
    RecordingFrontend recorder{clock, &peer};
    LineContext ctx = line_test_context(recorder, clock, &peer);
    PortState& port = ctx.port;
};

TEST_F(PortTest, CloseWithoutAnOpenPortDoesNothing) {
    com_close(ctx);
    EXPECT_EQ(peer.flush_tx_count, 0);
    EXPECT_LT(port.com_id, 0);
}

TEST_F(PortTest, OpenUsesTheDeviceOfThePortAndCloseTwiceClosesOnce) {
    ctx.line.comm.port_index = 2;
    ctx.line.port_devices[2] = "ttyTEST";
    ASSERT_EQ(com_open(ctx), Er_NOERROR);
    EXPECT_GE(port.com_id, 0);
    EXPECT_EQ(peer.opened_device, "ttyTEST");
    EXPECT_TRUE(peer.is_open);

    com_close(ctx);
    com_close(ctx);
    EXPECT_FALSE(peer.is_open);
    EXPECT_EQ(peer.flush_tx_count, 1);
    EXPECT_LT(port.com_id, 0);
}

TEST_F(PortTest, PortThatCannotBeOpenedGivesPortError) {
    peer.open_fails = true;
    EXPECT_EQ(com_open(ctx), Er_PORT);
    EXPECT_LT(port.com_id, 0);
    com_close(ctx);
    EXPECT_EQ(peer.flush_tx_count, 0);
}

TEST_F(PortTest, PortNumberOutsideTheFourPortsGivesPortError) {
    for (const std::int16_t index : {std::int16_t{-1}, std::int16_t{PORT_COUNT}}) {
        ctx.line.comm.port_index = index;
        EXPECT_EQ(com_open(ctx), Er_PORT);
        EXPECT_LT(port.com_id, 0);
        EXPECT_FALSE(peer.is_open);
    }
}

TEST_F(PortTest, RefusedConfigurationClosesThePortAgain) {
    peer.configure_fails = true;
    EXPECT_EQ(com_open(ctx), Er_OPTION);
    EXPECT_LT(port.com_id, 0);
    EXPECT_FALSE(peer.is_open);
}

// What a backend tells at its configuration (a raw TCP port cannot set the line) is no failure,
// yet the user of the transfer's front end should read it.
TEST_F(PortTest, ANoticeOfTheBackendIsShownAsACauseLine) {
    peer.configure_notice = "socket://h:1: the server's own settings apply";
    ASSERT_EQ(com_open(ctx), Er_NOERROR);
    EXPECT_EQ(recorder.causes, std::vector<std::string>{peer.configure_notice});
}

TEST_F(PortTest, SecondOpenClosesTheFirstPort) {
    ASSERT_EQ(com_open(ctx), Er_NOERROR);
    ASSERT_EQ(com_open(ctx), Er_NOERROR);
    EXPECT_EQ(peer.flush_tx_count, 1);
    EXPECT_TRUE(peer.is_open);
}

// Settings and the text they must give. Parity 1 becomes o and 2 becomes e, while 0 and the
// out-of-range 3 and -1 become n. The two flags choose 8 over 7 data bits and 2 over 1 stop bit.
// The port name is the index plus one, so {2, 300, 1, 1, 0} gives COM3:300,o,8,1.
struct ConfigCase {
    std::int16_t port_index;
    std::uint32_t baud_rate;
    std::int16_t parity;
    std::int16_t eight_data_bits;
    std::int16_t two_stop_bits;
    const char* text;
};

class ConfigTextTest : public PortTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigTextTest, OpenAppliesTheLineSettingsAsText) {
    const ConfigCase c = GetParam();
    ctx.line.comm.port_index = c.port_index;
    ctx.line.comm.baud_rate = c.baud_rate;
    ctx.line.comm.parity = c.parity;
    ctx.line.comm.eight_data_bits = c.eight_data_bits;
    ctx.line.comm.two_stop_bits = c.two_stop_bits;
    ASSERT_EQ(com_open(ctx), Er_NOERROR);
    ASSERT_EQ(peer.configurations.size(), 1u);
    EXPECT_EQ(peer.configurations[0], c.text);
}

INSTANTIATE_TEST_SUITE_P(Settings, ConfigTextTest,
                         ::testing::Values(ConfigCase{0, 19200, 0, 1, 0, "COM1:19200,n,8,1"},
                                           ConfigCase{1, 9600, 0, 0, 1, "COM2:9600,n,7,2"},
                                           ConfigCase{2, 300, 1, 1, 0, "COM3:300,o,8,1"},
                                           ConfigCase{3, 38400, 2, 0, 0, "COM4:38400,e,7,1"},
                                           ConfigCase{0, 115200, 3, 1, 0, "COM1:115200,n,8,1"},
                                           ConfigCase{0, 19200, -1, 1, 0, "COM1:19200,n,8,1"}));

class OpenPortTest : public PortTest {
  protected:
    void SetUp() override {
        PortTest::SetUp();
        ASSERT_EQ(com_open(ctx), Er_NOERROR);
    }
};

TEST_F(OpenPortTest, WriteDiscardsUnreadInputButNotBytesStillOnTheLine) {
    peer.deliver({ACK, ACK});
    peer.deliver({0x41}, 5);
    ASSERT_EQ(com_pending(ctx), 2);

    const std::uint8_t frame[] = {ENQ};
    EXPECT_EQ(com_write(ctx, 1, frame), 1);
    EXPECT_EQ(peer.line, Bytes{ENQ});
    EXPECT_EQ(com_pending(ctx), 0);

    clock.advance(5);
    EXPECT_EQ(poll_and_read(), 0x41);
}

TEST_F(OpenPortTest, AnswerToAWriteIsKept) {
    peer.on_write = [](MemoryPort& far_end, const Bytes& written) {
        if (written == Bytes{ENQ}) {
            far_end.deliver({ACK});
        }
    };
    const std::uint8_t frame[] = {ENQ};
    com_write(ctx, 1, frame);
    EXPECT_EQ(poll_and_read(), ACK);
}

TEST_F(OpenPortTest, ReadWithNothingWaitingGivesMinusOne) {
    EXPECT_EQ(com_pending(ctx), 0);
    EXPECT_EQ(com_getc(ctx), -1);
}

struct MarkingCase {
    std::uint16_t error;
    bool marks;
};

class LineErrorTest : public OpenPortTest, public ::testing::WithParamInterface<MarkingCase> {};

// Overrun, parity and framing errors mark the byte that follows the query that reported them;
// a full receive queue and a break do not.
TEST_P(LineErrorTest, ErrorReportedByTheQueryMarksTheNextByte) {
    const MarkingCase c = GetParam();
    peer.deliver_damaged(0x41, c.error);
    peer.deliver({0x42});
    // A marked byte comes out reduced by 256: 0x41 is 65 and gives -191, so a negative value other
    // than -1 still tells which byte it was.
    EXPECT_EQ(poll_and_read(), c.marks ? 0x41 - 256 : 0x41);
    EXPECT_EQ(poll_and_read(), 0x42);
}

INSTANTIATE_TEST_SUITE_P(ErrorBits, LineErrorTest,
                         ::testing::Values(MarkingCase{CE_RXPARITY, true},
                                           MarkingCase{CE_FRAME, true},
                                           MarkingCase{CE_OVERRUN, true},
                                           MarkingCase{CE_RXOVER, false},
                                           MarkingCase{CE_BREAK, false}));

TEST_F(OpenPortTest, MarkedFFLooksLikeNoByte) {
    peer.deliver_damaged(0xFF);
    // 255 - 256 is -1, the same value that com_getc gives when nothing waits.
    EXPECT_EQ(poll_and_read(), -1);
}

TEST_F(OpenPortTest, OnlyTheLastQueryBeforeTheReadDecides) {
    // The error is reported to the first query; the second finds none and clears the mark.
    peer.deliver_damaged(0x41);
    ASSERT_EQ(com_pending(ctx), 1);
    EXPECT_EQ(poll_and_read(), 0x41);

    // A good byte waits; a damaged one arrives between the queries and the good one is marked.
    peer.deliver({0x42});
    ASSERT_EQ(com_pending(ctx), 1);
    peer.deliver_damaged(0x43);
    EXPECT_EQ(poll_and_read(), 0x42 - 256);
    EXPECT_EQ(poll_and_read(), 0x43);
}

TEST_F(OpenPortTest, MarkSurvivesAReadThatFoundNothing) {
    peer.deliver_damaged(0x41);
    ASSERT_EQ(com_pending(ctx), 1);
    com_flush_rx(ctx);
    EXPECT_EQ(com_getc(ctx), -1);
    peer.deliver({0x42});
    EXPECT_EQ(com_getc(ctx), 0x42 - 256);
}

// A loop's look notes an empty port for the next wait, which alone may block on it, and only
// once; the count alone notes nothing.
TEST_F(OpenPortTest, PolledEmptyIsTakenOnce) {
    com_pending(ctx);
    EXPECT_FALSE(ctx.dispatch.polled_empty);
    EXPECT_EQ(port_look(ctx), 0);
    EXPECT_TRUE(ctx.dispatch.polled_empty);
    dispatch_pending(ctx);
    EXPECT_FALSE(ctx.dispatch.polled_empty);
    dispatch_pending(ctx);
    EXPECT_EQ(recorder.waits, 1);

    peer.deliver({ACK});
    EXPECT_EQ(port_look(ctx), 1);
    EXPECT_FALSE(ctx.dispatch.polled_empty);
}

// A wait before a transfer reads the byte it looks for and leaves it for the driver.
TEST_F(OpenPortTest, AByteHandedBackComesAgainBeforeTheRestAndAFlushDropsIt) {
    peer.deliver({0x41, ENQ, 0x42});
    ASSERT_EQ(poll_and_read(), 0x41);
    ASSERT_EQ(poll_and_read(), ENQ);
    com_put_back(ctx, ENQ);
    EXPECT_EQ(port_look(ctx), 2);
    EXPECT_EQ(com_getc(ctx), ENQ);
    EXPECT_EQ(poll_and_read(), 0x42);
    EXPECT_FALSE(ctx.dispatch.polled_empty);

    com_put_back(ctx, ENQ);
    com_flush_rx(ctx);
    EXPECT_EQ(com_pending(ctx), 0);
    EXPECT_EQ(com_getc(ctx), -1);
}

TEST_F(OpenPortTest, ClosedPortIsQuiet) {
    com_close(ctx);
    const std::uint8_t frame[] = {ENQ};
    EXPECT_EQ(com_write(ctx, 1, frame), -1);
    EXPECT_TRUE(peer.line.empty());
    peer.deliver({ACK});
    EXPECT_EQ(com_pending(ctx), 0);
    EXPECT_EQ(com_getc(ctx), -1);
    EXPECT_EQ(com_wait_fd(ctx), -1);
    EXPECT_EQ(com_configure(ctx), Er_OPTION);
}

// The peer's bytes reach the PC in order of their arrival time, whatever order they were
// scripted in.
TEST_F(OpenPortTest, PeerBytesArriveAtTheirVirtualTime) {
    peer.deliver({0x31}, 20);
    peer.deliver({0x32}, 10);
    peer.deliver({0x33}, 20);
    EXPECT_EQ(peer.next_arrival(), clock.now() + 10);
    EXPECT_EQ(com_pending(ctx), 0);
    clock.advance(10);
    EXPECT_EQ(poll_and_read(), 0x32);
    EXPECT_EQ(peer.next_arrival(), clock.now() + 10);
    clock.advance(10);
    EXPECT_EQ(poll_and_read(), 0x31);
    EXPECT_EQ(poll_and_read(), 0x33);
    EXPECT_EQ(peer.next_arrival(), -1);
}

}  // namespace
