#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "files/dos_file.h"
#include "protocol/data_check.h"
#include "protocol/heading_check.h"
#include "protocol/receive_buffer.h"
#include "protocol/receive_output.h"
#include "tests/protocol/receive_terminal.h"

using namespace receive_terminal;

namespace {

// The data check alone, after an accepted heading: each text is put into the buffer as the driver
// leaves it (without its STX) and judged; the receive is then ended as the driver ends it.
class DataCheck : public ReceiveFixture {
  protected:
    void SetUp() override {
        ReceiveFixture::SetUp();
        dir.write("DATA.TXT", "an older file");
        // Taken after the older DATA.TXT is written, so a failed receive can be shown to leave
        // that file as it was.
        before = dir.snapshot();
    }

    // The heading of DATA.TXT with the given count of records of one field.
    void accept_heading(int records, const char* field_code = "03") {
        char fields[40];
        std::snprintf(fields, sizeof fields, "DATA.TXT    %05d01%s", records, field_code);
        load(stored_text(bytes_of(fields), ctx.line.comm));
        ResultCode heading_result = Er_GENERAL;
        ASSERT_EQ(pkt_hdr_chk(ctx, US5, US2, US9, US10, heading_result), records > 0 ? US5 : US9);
        ASSERT_EQ(heading_result, Er_NOERROR);
        peer.line.clear();
    }

    std::uint16_t send(const Bytes& body) {
        load(stored_text(body, ctx.line.comm));
        return pkt_dat_chk(ctx, US5, US9, US10, result);
    }

    // Starts as an error, so a check that forgot to set it would be noticed.
    ResultCode result = Er_GENERAL;
    std::map<std::string, std::string> before;
};

// One case: the answers hold one byte for each body, and last_next is the state after the last
// body, whether that was stored, repeated or refused.
struct TextsCase {
    const char* title;
    bool serial_numbers;
    int records;
    std::vector<std::string> bodies;
    Bytes answers;
    std::string stored;
    std::uint16_t last_next;
};

class DataTexts : public DataCheck, public ::testing::WithParamInterface<TextsCase> {};

TEST_P(DataTexts, StoresEachRecordOnce) {
    const TextsCase& c = GetParam();
    ctx.line.comm.serial_numbers = c.serial_numbers ? 1 : 0;
    accept_heading(c.records);
    std::uint16_t next = UQ;
    for (const std::string& body : c.bodies) {
        next = send(bytes_of(body));
        EXPECT_EQ(result, Er_NOERROR);
    }
    EXPECT_EQ(peer.line, c.answers);
    EXPECT_EQ(next, c.last_next);
    ASSERT_EQ(close_output(ctx, Er_NOERROR), Er_NOERROR);
    EXPECT_EQ(dir.read("DATA.TXT"), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DataTexts,
    ::testing::Values(TextsCase{"in order with a repeat and strays",
                                true,
                                3,
                                {"00001AAA", "00002BBB", "00002BBB", "00004CCC", "00001AAA",
                                 "00003CCC"},
                                {ACK, ACK, ACK, NAK, NAK, ACK},
                                "AAA\r\nBBB\r\nCCC\r\n",
                                US9},
                      TextsCase{"number 0 before the first record is a repeat",
                                true,
                                2,
                                {"00000AAA", "00001AAA"},
                                {ACK, ACK},
                                "AAA\r\n",
                                US5},
                      TextsCase{"unreadable number is the next record",
                                true,
                                2,
                                {"0000XAAA", "40000BBB"},
                                {ACK, ACK},
                                "AAA\r\nBBB\r\n",
                                US9},
                      TextsCase{"length one more or one less",
                                true,
                                1,
                                {"00001AAAA", "00001AA", "00001AAA"},
                                {NAK, NAK, ACK},
                                "AAA\r\n",
                                US9},
                      TextsCase{"without serial numbers a repeat is stored again",
                                false,
                                3,
                                {"AAA", "AAA"},
                                {ACK, ACK},
                                "AAA\r\nAAA\r\n",
                                US5},
                      TextsCase{"without serial numbers no record beyond the count",
                                false,
                                1,
                                {"AAA", "BBB"},
                                {ACK, NAK},
                                "AAA\r\n",
                                US5}),
    [](const auto& info) {
        // Test names may hold just letters, digits and underscores, so the blanks and commas of
        // the titles are replaced.
        std::string name = info.param.title;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
        return name;
    });

TEST_F(DataCheck, ProgressCountsStoredRecordsOnly) {
    accept_heading(3);
    // Record 1 is repeated and record 5 comes while 3 is due, so neither moves the counter: five
    // texts give three steps after the initial zero.
    for (const char* body : {"00001AAA", "00001AAA", "00002BBB", "00005CCC", "00003CCC"}) {
        send(bytes_of(body));
    }
    const std::vector<std::string> expected = {"00000 / 00003", "00001 / 00003", "00002 / 00003",
                                               "00003 / 00003"};
    EXPECT_EQ(front.progress_texts, expected);
    EXPECT_EQ(receive.last_serial_no, 3);
}

TEST_F(DataCheck, EndSequenceMustFitTheSerialNumber) {
    // Only a stored text can show it: on the line both end sequences are the same byte.
    accept_heading(2);
    Bytes text = bytes_of("00001AAA");
    text.push_back(0x17);
    std::uint8_t bcc = 0;
    for (std::uint8_t byte : text) {
        bcc ^= byte;
    }
    text.push_back(bcc);
    load(text);
    EXPECT_EQ(pkt_dat_chk(ctx, US5, US9, US10, result), US5);
    EXPECT_EQ(peer.line, Bytes{NAK});
    EXPECT_EQ(receive.last_serial_no, 0);
}

TEST_F(DataCheck, DamagedTextIsRefused) {
    accept_heading(1);
    load(stored_text(bytes_of("00001AAA")));
    receive.rcv_damaged = 1;
    EXPECT_EQ(pkt_dat_chk(ctx, US5, US9, US10, result), US5);
    EXPECT_EQ(peer.line, Bytes{NAK});
}

// Keeps the process under a small file-size limit, so that the disk refuses the records once
// the stream's buffer goes out; restores the limit and the signal afterwards.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // The signal is ignored before the limit drops, because by default SIGXFSZ ends the
        // process; when it is ignored, the write fails with EFBIG instead.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        // Lowering the soft limit alone keeps the hard one, without which an ordinary process
        // could not raise the limit again.
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(DataCheck, RecordThatCannotBeWrittenEndsWithEot) {
    accept_heading(32767, "U4");  // records of 254 bytes
    std::uint16_t next = US5;
    int sent = 0;
    {
        FileSizeLimit limit(1024);
        while (next == US5 && sent < 1000) {
            char serial[6];
            std::snprintf(serial, sizeof serial, "%05d", ++sent);
            next = send(bytes_of(serial) + Bytes(254, 'R'));
        }
    }
    EXPECT_EQ(next, US10);
    const ResultCode expected =
        file_error_from_errno(EFBIG) == FileError::device_full ? Er_DISKFULL : Er_PATH;
    EXPECT_EQ(result, expected);
    EXPECT_EQ(peer.line.back(), EOT);
    EXPECT_EQ(receive.last_serial_no, sent - 1);
    close_output(ctx, result);
    EXPECT_EQ(dir.snapshot(), before);
}

}  // namespace
