#include <gtest/gtest.h>

#include <deque>

#include "serial/telnet_codec.h"

namespace {

using namespace telnet;

Bytes as_bytes(const std::deque<std::uint8_t>& data) {
    return Bytes(data.begin(), data.end());
}

class TelnetCodecTest : public ::testing::Test {
  protected:
    // Feeds the server's bytes, one call per chunk, and keeps what they give.
    void take(const std::vector<Bytes>& chunks) {
        for (const Bytes& chunk : chunks) {
            codec.take(chunk, data, replies);
        }
    }

    TelnetCodec codec;
    std::deque<std::uint8_t> data;
    Bytes replies;
};

TEST_F(TelnetCodecTest, OpeningOffersTheComPortOptionAndBinaryBothWays) {
    Bytes out;
    codec.open(out);
    EXPECT_EQ(out, (Bytes{IAC, WILL, 44, IAC, WILL, 0, IAC, DO, 0}));
    EXPECT_EQ(codec.com_port(), ComPortAgreement::asked);
}

TEST_F(TelnetCodecTest, DataGoesOutWithEveryFFDoubled) {
    Bytes out;
    TelnetCodec::escape(Bytes{0x01, 0xFF, 0xFF, 0x0D, 0x00, 0xFE}, out);
    EXPECT_EQ(out, (Bytes{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x0D, 0x00, 0xFE}));
}

TEST_F(TelnetCodecTest, ComPortCommandsAreFramedAndTheirValueEscaped) {
    Bytes out;
    TelnetCodec::com_port_command(SET_BAUDRATE, Bytes{0x00, 0x00, 0x4B, 0x00}, out);
    TelnetCodec::com_port_command(SET_BAUDRATE, Bytes{0x00, 0x00, 0x00, 0xFF}, out);
    EXPECT_EQ(out, (Bytes{IAC, SB, 44, 1, 0x00, 0x00, 0x4B, 0x00, IAC,  SE,  //
                          IAC, SB, 44, 1, 0x00, 0x00, 0x00, 0xFF, 0xFF, IAC, SE}));
}

TEST_F(TelnetCodecTest, DoubledFFComesInAsOneDataByteAlsoAcrossReads) {
    take({{0x41, 0xFF}, {0xFF, 0x42, 0xFF, 0xFF}});
    EXPECT_EQ(as_bytes(data), (Bytes{0x41, 0xFF, 0x42, 0xFF}));
    EXPECT_TRUE(replies.empty());
}

TEST_F(TelnetCodecTest, CommandsOfTheServerNeverReachTheData) {
    // NOP, data mark, break, go ahead; a subnegotiation of another option; a notification of
    // the modem state; all split across reads where it hurts most.
    take({{0x30, IAC, 241, 0x31, IAC},
          {242, IAC, 243, IAC, 249, IAC, SB, 24, 0x33, IAC},
          {SE, 0x32, IAC, SB, 44, 107},
          {0x30, IAC, SE, 0x33}});
    EXPECT_EQ(as_bytes(data), (Bytes{0x30, 0x31, 0x32, 0x33}));
}

// The greeting of ser2net's telnet(rfc2217) accepter, after this side opened.
TEST_F(TelnetCodecTest, NegotiationIsAnsweredOnceAndTheComPortAgreed) {
    Bytes opening;
    codec.open(opening);
    take({{IAC, WILL, 3,  IAC, DO,  3,    IAC, WILL, 1,  IAC, DONT,
           1,   IAC,  DO, 0,   IAC, WILL, 0,   IAC,  DO, 44}});
    // Suppress-go-ahead taken both ways, echo refused, binary and the COM port already offered.
    EXPECT_EQ(replies, (Bytes{IAC, DO, 3, IAC, WILL, 3, IAC, DONT, 1}));
    EXPECT_EQ(codec.com_port(), ComPortAgreement::agreed);
    EXPECT_TRUE(data.empty());

    // The same requests again change nothing and are not answered.
    replies.clear();
    take({{IAC, WILL, 3, IAC, DO, 0, IAC, DO, 44}});
    EXPECT_TRUE(replies.empty());
}

TEST_F(TelnetCodecTest, UnknownOptionsAreRefusedAndWithdrawnOnesConfirmed) {
    Bytes opening;
    codec.open(opening);
    take({{IAC, DO, 24, IAC, WILL, 44, IAC, WONT, 0, IAC, DONT, 0}});
    EXPECT_EQ(replies, (Bytes{IAC, WONT, 24, IAC, DONT, 44, IAC, DONT, 0, IAC, WONT, 0}));
}

TEST_F(TelnetCodecTest, ServerThatWillNotControlThePortRefusesTheOption) {
    Bytes opening;
    codec.open(opening);
    take({{IAC, DONT, 44}});
    EXPECT_EQ(codec.com_port(), ComPortAgreement::refused);
    EXPECT_EQ(replies, (Bytes{IAC, WONT, 44}));
}

TEST_F(TelnetCodecTest, AnswersToTheSettingsAreKeptByCommand) {
    take({{IAC, SB, 44, 101, 0x00, 0x00, 0x25, 0x80, IAC, SE, IAC, SB, 44, 103, 2, IAC},
          {SE, IAC, SB, 44, 101, 0x00, 0x00, 0x00, 0xFF, 0xFF, IAC, SE}});
    ASSERT_TRUE(codec.answer(SET_BAUDRATE));
    // The later answer holds, its escaped 0xFF as one byte.
    EXPECT_EQ(*codec.answer(SET_BAUDRATE), (Bytes{0x00, 0x00, 0x00, 0xFF}));
    ASSERT_TRUE(codec.answer(SET_PARITY));
    EXPECT_EQ(*codec.answer(SET_PARITY), Bytes{2});
    EXPECT_FALSE(codec.answer(SET_DATASIZE));

    codec.forget_answers();
    EXPECT_FALSE(codec.answer(SET_BAUDRATE));
}

TEST_F(TelnetCodecTest, ASubnegotiationBrokenOffByAnotherCommandIsDropped) {
    take({{IAC, SB, 44, 101, 0x00, IAC, 241, 0x41, IAC, SB, 44, 104, 1, IAC, SE}});
    EXPECT_FALSE(codec.answer(SET_BAUDRATE));
    ASSERT_TRUE(codec.answer(SET_STOPSIZE));
    EXPECT_EQ(as_bytes(data), Bytes{0x41});
}

}  // namespace
