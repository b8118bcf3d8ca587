#include <string>

#include "protocol/frames.h"
#include "protocol/receive_buffer.h"
#include "tests/protocol/receive_terminal.h"

using namespace receive_terminal;

namespace {

class ReceiveBuffer : public ReceiveFixture {};

TEST_F(ReceiveBuffer, OnlyTheTenthNakInARowReachesTheLimit) {
    ResultCode result = Er_GENERAL;
    for (int i = 0; i < 9; ++i) {
        result = Er_GENERAL;
        EXPECT_EQ(nak(ctx, US5, US10, result), US5);
        EXPECT_EQ(result, Er_NOERROR);
    }
    EXPECT_EQ(ack_eot(ctx, ACK, US5), US5);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(nak(ctx, US2, US10, result), US2);
    }
    EXPECT_EQ(result, Er_NOERROR);
    EXPECT_EQ(nak(ctx, US2, US10, result), US10);
    EXPECT_EQ(result, Er_RXRETRY);

    Bytes expected(9, NAK);
    expected.push_back(ACK);
    expected.insert(expected.end(), 10, NAK);
    EXPECT_EQ(peer.line, expected);
}

TEST_F(ReceiveBuffer, EotAlsoEndsARunOfNaks) {
    ResultCode result = Er_NOERROR;
    for (int i = 0; i < 9; ++i) {
        nak(ctx, US5, US10, result);
    }
    ack_eot(ctx, EOT, US10);
    EXPECT_EQ(nak(ctx, US5, US10, result), US5);
    EXPECT_EQ(result, Er_NOERROR);
}

struct AnswerTrace {
    std::uint8_t byte;
    std::uint16_t next;
    const char* line;
};

TEST_F(ReceiveBuffer, EveryAnswerIsSentAndTraced) {
    ctx.tracing = true;
    const AnswerTrace cases[] = {
        {ACK, US2, " #ack_eot(ACK,US2)"},
        {EOT, UQ, " #ack_eot(cEOT,UQ)"},
        {0x41, US3, " #ack_eot(0x41,US3)?"},
    };
    for (const AnswerTrace& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ack_eot(ctx, c.byte, c.next), c.next);
        ASSERT_FALSE(front.log.empty());
        EXPECT_EQ(front.log.back(), c.line);
        EXPECT_EQ(peer.line.back(), c.byte);
    }
    ResultCode result = Er_NOERROR;
    nak(ctx, US5, US10, result);
    nak(ctx, US5, US10, result);
    EXPECT_EQ(front.log.back(), " #nak(US10);c_nakt=1");
}

TEST_F(ReceiveBuffer, BytesBeyondTheLimitAreDroppedAndMarked) {
    for (int i = 0; i < RCV_BUFFER_SIZE; ++i) {
        store_byte(receive, static_cast<std::uint8_t>(i));
    }
    EXPECT_EQ(receive.rcv_overflow, 0);
    store_byte(receive, 0xEE);
    EXPECT_EQ(receive.rcv_overflow, 1);
    EXPECT_EQ(receive.rcv_pos, RCV_BUFFER_SIZE);
    EXPECT_EQ(receive.rcv_buffer[RCV_BUFFER_SIZE - 1],
              static_cast<std::uint8_t>(RCV_BUFFER_SIZE - 1));
}

}  // namespace
