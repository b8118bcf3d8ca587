#include <cstdio>
#include <ostream>
#include <string>

#include "file_transfer.h"
#include "record_lines.h"

namespace {

constexpr int RECORDS = 150;

struct NoisyLine {
    Direction direction;
    double flip_rate;  // chance that a byte on the line has one bit flipped
    unsigned seed;
    const char* what;  // what this seed does to the transfer
    int result;
};

// The seeds are fixed, and so is what the line does to each transfer. The block check is an
// exclusive-or, which two flips of the same bit in one text cancel out: no receiver can see that
// damage, and none of these seeds causes it. None of them costs the PC a receive wait of 30 s
// either.
const NoisyLine NOISY_LINES[] = {
    {Direction::send, 1e-5, 4, "one text refused", 0},
    {Direction::send, 1e-5, 7, "one text refused", 0},
    {Direction::send, 1e-4, 16, "three texts refused", 0},
    {Direction::send, 1e-4, 23, "the heading refused", 0},
    {Direction::send, 1e-3, 2, "six texts refused", 0},
    {Direction::send, 1e-3, 13, "a text lost: the PC asks with ENQ and sends it again", 0},
    {Direction::send, 1e-3, 21, "two ACKs lost: each text sent again is taken as a repeat", 0},
    {Direction::send, 1e-3, 7, "an ACK turned into EOT", 55},
    {Direction::receive, 1e-5, 38, "one text refused", 0},
    {Direction::receive, 1e-5, 45, "one text refused", 0},
    {Direction::receive, 1e-4, 45, "one text refused twice", 0},
    {Direction::receive, 1e-4, 31, "two texts refused", 0},
    {Direction::receive, 1e-3, 40, "nine texts refused, one of them twice", 0},
    {Direction::receive, 1e-3, 48, "a text lost: the terminal asks with ENQ and sends it again", 0},
};

void PrintTo(const NoisyLine& line, std::ostream* out) {
    *out << line.what;
}

class LineNoise : public FileTransfer, public ::testing::WithParamInterface<NoisyLine> {};

TEST_P(LineNoise, FileArrivesWholeOrTheTargetFolderStaysAsItWas) {
    const NoisyLine& line = GetParam();
    char rate[16];
    std::snprintf(rate, sizeof rate, "%g", line.flip_rate);
    prepare(line.direction, record_lines(RECORDS, RECORD_LEN, line.seed),
            {"--flip-rate", rate, "--seed", std::to_string(line.seed)});
    const auto before = target_files();

    const Finished run = this->run();

    ASSERT_EQ(run.status, line.result) << line.what << "\n" << run.out << run.err;
    if (run.status == 0) {
        EXPECT_EQ(run.out, "Communication Normal End.\n");
        const auto after = target_files();
        EXPECT_EQ(after.at(NAME), source) << "the file arrived damaged";
        // Nothing beside the file but its description, and that only on the PC.
        EXPECT_EQ(after.size(), line.direction == Direction::receive ? 2u : 1u);
    } else {
        EXPECT_EQ(run.out, std::to_string(run.status) + " : Communication error.\n");
        EXPECT_EQ(target_files(), before) << "a failed transfer touched the target folder";
    }
}

std::string name_of(const ::testing::TestParamInfo<NoisyLine>& info) {
    const NoisyLine& line = info.param;
    char name[64];
    std::snprintf(name, sizeof name, "%s_1in%.0f_seed%u",
                  line.direction == Direction::send ? "Send" : "Receive", 1.0 / line.flip_rate,
                  line.seed);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Seeds, LineNoise, ::testing::ValuesIn(NOISY_LINES), name_of);

}  // namespace
