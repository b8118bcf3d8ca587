#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "protocol/frames.h"
#include "protocol/receive_disk_space.h"
#include "protocol/receive_driver.h"
#include "tests/protocol/receive_terminal.h"

using namespace receive_terminal;

namespace {

std::optional<FreeSpace> a_megabyte(const std::string&) {
    return FreeSpace{1'000'000, 4096};
}

class ReceiveTrace : public ReceiveFixture {
  protected:
    void SetUp() override {
        ReceiveFixture::SetUp();
        ctx.tracing = true;
        ctx.files.free_space_query = a_megabyte;
    }
};

const Bytes ENQ_ = {ENQ};
const Bytes EOT_ = {EOT};

TEST_F(ReceiveTrace, EveryStepOfAReceiveIsTraced) {
    play(peer, {{ENQ_},
                {heading(fields({"ONE.DAT     ", "00001", "01", "03"}))},
                {data_text("00001ABC")},
                {EOT_}});
    ASSERT_EQ(upload(ctx), Er_NOERROR);
    const std::vector<std::string> expected = {
        "<upload()",
        " <US1()",
        " #ack_eot(ACK,US2)",
        " >US1();us=US2",
        " <US2()",
        " >US2();us=US3",
        " <US3()",
        " >US3();us=US4",
        " <US4()",
        " #pkt_hdr_chk(US5,US2,US9)",
        " <pkt_chk_cont();rcv_serial_no=0",
        " <get_serial_no()",
        " >get_serial_no()=00001",
        " <get_ddigits()",
        " >get_ddigits()=001",
        " <get_ddigits()",
        " >get_ddigits()=003",
        " <diskfree(\\)",
        " >diskfree()=1000000",
        " >pkt_chk_cont()=Er_NOERROR",
        " #ack_eot(ACK,US5)",
        " >US4();us=US5",
        " <US5()",
        " >US5();us=US7",
        " <US7()",
        " >US7();us=US8",
        " <US8()",
        " #pkt_dat_chk(US5,US9)",
        " <get_serial_no()",
        " >get_serial_no()=00001",
        " #ack_eot(ACK,US9)",
        " >US8();us=US9",
        " <US9()",
        " #ack_eot(ACK,UQ)",
        " >US9();us=UQ",
        " >upload()",
    };
    EXPECT_EQ(front.log, expected);
}

TEST_F(ReceiveTrace, FailedReceiveEndsWithItsResult) {
    ASSERT_EQ(upload(ctx), Er_COMM);
    const std::vector<std::string> expected = {
        "<upload()",  " <US1()", " #ack_eot(cEOT,UQ)", " >US1();us=UQ", ",er=51",
        " >upload()", ";er=51 ",
    };
    EXPECT_EQ(front.log, expected);
}

// A state that chooses itself again after a NAK shows "=" when it is entered again.
TEST_F(ReceiveTrace, RepeatedStateIsTracedAsEquals) {
    play(
        peer,
        {{ENQ_}, {ENQ_}, {ENQ_}, {heading(fields({"ONE.DAT     ", "00000", "01", "03"}))}, {EOT_}});
    ASSERT_EQ(upload(ctx), Er_NOERROR);
    const std::vector<std::string> expected = {
        " <US2()", " #nak(US10);c_nakt=0", "=", " #nak(US10);c_nakt=1", "=", " >US2();us=US3",
    };
    const auto start = std::find(front.log.begin(), front.log.end(), " <US2()");
    ASSERT_GE(front.log.end() - start, static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(std::vector<std::string>(start, start + expected.size()), expected);
}

}  // namespace
