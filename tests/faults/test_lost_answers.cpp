#include <cstdio>
#include <string>

#include "file_transfer.h"
#include "record_lines.h"

namespace {

constexpr int RECORDS = 5;

// An ACK lost on the line: the terminal sends the text again, with the same serial number.
class LostAnswer : public FileTransfer, public ::testing::WithParamInterface<int> {};

TEST_P(LostAnswer, TextSentAgainIsStoredOnce) {
    const int text = GetParam();
    // After the last text the PC waits for EOT and answers the terminal's ENQ with EOT; the
    // terminal's own wait for an answer is short so that this comes soon.
    prepare(Direction::receive, record_lines(RECORDS, RECORD_LEN, 7), {"--timeout-ms", "300"},
            {"--twice", std::to_string(text)});

    const Finished run = this->run();

    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(target_files().at(NAME), source);
    char sent_again[32];
    std::snprintf(sent_again, sizeof sent_again, "text %05d sent again", text);
    const Finished seen = terminal->wait();
    EXPECT_NE(seen.out.find(sent_again), std::string::npos) << seen.out;
}

INSTANTIATE_TEST_SUITE_P(Texts, LostAnswer, ::testing::Values(1, 3, RECORDS),
                         [](const auto& info) { return "Text" + std::to_string(info.param); });

}  // namespace
