#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/frames.h"
#include "protocol/receive_driver.h"
#include "tests/protocol/receive_terminal.h"

using namespace receive_terminal;

namespace {

// Whole receives: the real driver against a scripted terminal, with an older file of the name
// that the terminal announces already in the target directory.
class ReceiveDriver : public ReceiveFixture {
  protected:
    void SetUp() override {
        ReceiveFixture::SetUp();
        dir.write("DATA.TXT", "an older file");
        before = dir.snapshot();
    }

    // Splits at the line feed and strips a carriage return before it, so the description compares
    // the same with either line end.
    std::vector<std::string> lines_of(const std::string& name) const {
        std::vector<std::string> lines;
        std::istringstream in(dir.read(name));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }

    std::map<std::string, std::string> before;
};

const Bytes ENQ_ = {ENQ};
const Bytes EOT_ = {EOT};

std::string record(char a, char b, char c) {
    return std::string(10, a) + std::string(5, b) + std::string(20, c);
}

TEST_F(ReceiveDriver, DataFileIsStoredAndDescribed) {
    play(peer, {{ENQ_},
                {heading(fields({"DATA.TXT    ", "00003", "03", "10", "05", "20"}))},
                {data_text("00001" + record('A', 'B', 'C'))},
                {data_text("00002" + record('D', 'E', 'F'))},
                {data_text("00003" + record('G', 'H', 'I'))},
                {EOT_}});
    EXPECT_EQ(upload(ctx), Er_NOERROR);
    EXPECT_EQ(peer.line, Bytes(6, ACK));
    EXPECT_EQ(dir.read("DATA.TXT"), record('A', 'B', 'C') + "\r\n" + record('D', 'E', 'F') +
                                        "\r\n" + record('G', 'H', 'I') + "\r\n");
    const std::vector<std::string> description = lines_of("DATA.FLD");
    for (const char* line : {"file\tDATA.TXT", "size\t111", "records\t3", "fields\t10 5 20"}) {
        EXPECT_NE(std::find(description.begin(), description.end(), line), description.end())
            << line;
    }
    ASSERT_FALSE(front.titles.empty());
    EXPECT_EQ(front.titles.back(), "Ostrel - DATA.TXT");
}

TEST_F(ReceiveDriver, ProgramFileGetsNoDescription) {
    const std::string first(128, 'P');
    const std::string second(128, 'Q');
    play(peer, {{ENQ_},
                {heading(fields({"abc.pd3     ", "00002"}))},
                {data_text("00001" + first)},
                {data_text("00002" + second)},
                {EOT_}});
    EXPECT_EQ(upload(ctx), Er_NOERROR);
    EXPECT_EQ(peer.line, Bytes(5, ACK));
    std::map<std::string, std::string> expected = before;
    expected["ABC.PD3"] = first + "\r\n" + second + "\r\n";
    EXPECT_EQ(dir.snapshot(), expected);
}

TEST_F(ReceiveDriver, FileWithoutRecordsIsEmpty) {
    play(peer, {{ENQ_}, {heading(fields({"DATA.TXT    ", "00000", "01", "10"}))}, {EOT_}});
    EXPECT_EQ(upload(ctx), Er_NOERROR);
    EXPECT_EQ(peer.line, Bytes(3, ACK));
    EXPECT_EQ(dir.read("DATA.TXT"), "");
    const std::vector<std::string> description = lines_of("DATA.FLD");
    EXPECT_NE(std::find(description.begin(), description.end(), "record\t0"), description.end());
}

// A terminal that answers every refusal by sending the text again.
TEST_F(ReceiveDriver, RefusedTextsAreTakenWhenSentAgain) {
    const Bytes good_heading = heading(fields({"DATA.TXT    ", "00002", "01", "03"}));
    play(peer, {{ENQ_},
                {Bytes{0x01} + bytes_of("DATA") + ENQ_},  // ENQ inside the heading
                {heading(std::string(800, 'A'))},         // longer than the buffer
                {good_heading, 3},                        // a line error
                {good_heading},
                {with_bad_bcc(data_text("00001ABC"))},        // BCC spoiled
                {Bytes{0x02} + bytes_of("00001ABC") + ENQ_},  // ENQ in place of the end
                {data_text("00001ABC")},
                {data_text("00001ABC")},  // our ACK went missing
                {data_text("00002DEF")},
                {ENQ_},  // is the PC still there?
                {EOT_}});
    EXPECT_EQ(upload(ctx), Er_NOERROR);
    const Bytes expected = {ACK, NAK, NAK, NAK, ACK, NAK, NAK, ACK, ACK, ACK, EOT, ACK};
    EXPECT_EQ(peer.line, expected);
    EXPECT_EQ(dir.read("DATA.TXT"), "ABC\r\nDEF\r\n");
}

TEST_F(ReceiveDriver, TenBadTextsInARowEndTheReceive) {
    std::vector<Burst> script = {{ENQ_}, {heading(fields({"DATA.TXT    ", "00001", "01", "03"}))}};
    for (int i = 0; i < 10; ++i) {
        script.push_back({with_bad_bcc(data_text("00001ABC"))});
    }
    script.push_back({EOT_});
    play(peer, script);
    EXPECT_EQ(upload(ctx), Er_RXRETRY);
    Bytes expected = {ACK, ACK};
    expected.insert(expected.end(), 10, NAK);
    expected.push_back(ACK);
    EXPECT_EQ(peer.line, expected);
    EXPECT_EQ(dir.snapshot(), before);
}

TEST_F(ReceiveDriver, RefusedHeadingContentsEndAfterTheTerminalsEot) {
    choose("PROG", ".PD3");
    play(peer, {{ENQ_}, {heading(fields({"DATA.TXT    ", "00000", "01", "10"}))}, {EOT_}});
    EXPECT_EQ(upload(ctx), Er_FILENAME);
    EXPECT_EQ(peer.line, (Bytes{ACK, EOT, ACK}));
    EXPECT_EQ(dir.snapshot(), before);
}

struct ControlBytesCase {
    const char* title;
    bool binary;
    std::string stored;
};

class ReceiveControlBytes : public ReceiveDriver,
                            public ::testing::WithParamInterface<ControlBytesCase> {};

// The record is taken by count: bytes that look like line control are data, and every one of
// them reaches the disk.
TEST_P(ReceiveControlBytes, RecordIsStoredWhole) {
    ctx.files.binary = GetParam().binary;
    const Bytes record = {'A', 0x00, 0x03, 0x05, 0x0A};
    play(peer, {{ENQ_},
                {heading(fields({"DATA.TXT    ", "00001", "01", "05"}))},
                {data_text(bytes_of("00001") + record)},
                {EOT_}});
    EXPECT_EQ(upload(ctx), Er_NOERROR);
    EXPECT_EQ(peer.line, Bytes(4, ACK));
    EXPECT_EQ(dir.read("DATA.TXT"), GetParam().stored);
}

// Text mode writes the 0x0A as a carriage return and line feed, giving 8 bytes with the record's
// line end; binary mode leaves it alone, giving 7. The lengths are passed explicitly because a
// string built from the bare literal would stop at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Modes, ReceiveControlBytes,
    ::testing::Values(ControlBytesCase{"Text", false, std::string("A\0\x03\x05\r\n\r\n", 8)},
                      ControlBytesCase{"Binary", true, std::string("A\0\x03\x05\n\r\n", 7)}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
