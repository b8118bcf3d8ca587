#include "terminal/terminal_options.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

class CommandLineTest : public ::testing::Test {
  protected:
    void SetUp() override { dir.write("DATA.TXT", "x\n"); }

    int parse(std::vector<std::string> words) {
        for (std::string& word : words) {
            if (word == "DIR") {
                word = dir.path().string();
            } else if (word == "FILE") {
                word = dir / "DATA.TXT";
            }
        }
        words.insert(words.begin(), "ostrel-terminal");
        std::vector<const char*> argv;
        for (const std::string& word : words) {
            argv.push_back(word.c_str());
        }
        options = TerminalOptions{};
        return parse_command_line(static_cast<int>(argv.size()), argv.data(), options);
    }

    TempDir dir;
    TerminalOptions options;
};

TEST_F(CommandLineTest, lineOptionsMayStandOnEitherSideOfTheRole) {
    ASSERT_EQ(parse({"--pty", "receive", "--dir", "DIR", "--no-bcc", "--timeout-ms", "50",
                     "--nak-text", "2:3", "--nak-text", "4:1"}),
              -1);
    EXPECT_TRUE(options.receive);
    EXPECT_FALSE(options.format.bcc);
    EXPECT_TRUE(options.format.serial);
    EXPECT_EQ(options.timeout_ms, 50);
    EXPECT_EQ(options.receive_faults.nak_text, (std::map<std::int32_t, int>{{2, 3}, {4, 1}}));
}

TEST_F(CommandLineTest, theSendRoleTakesItsFileAndFaults) {
    ASSERT_EQ(parse({"--device", "/dev/null", "send", "FILE", "--fields", "3,2", "--twice", "2"}),
              -1);
    EXPECT_FALSE(options.receive);
    EXPECT_EQ(options.fields, "3,2");
    EXPECT_EQ(options.send_faults.twice, 2);
}

TEST_F(CommandLineTest, usageErrorsAreRefused) {
    const std::vector<std::vector<std::string>> refused = {
        {"receive", "--dir", "DIR"},
        {"--pty", "--device", "/dev/null", "receive", "--dir", "DIR"},
        {"--pty"},
        {"--pty", "receive", "--dir", "DIR", "--nak-text", "2"},
        {"--pty", "receive", "--dir", "DIR", "--nak-text", "2:x"},
        {"--pty", "--no-bcc", "send", "FILE", "--bad-bcc", "1"},
        {"--pty", "--no-serial", "send", "FILE", "--wrong-serial", "1"},
        {"--pty", "send", "FILE", "--announce-name", "THIRTEEN.CHRS"},
        {"--pty", "--flip-rate", "1.5", "receive", "--dir", "DIR"},
    };
    for (const auto& words : refused) {
        EXPECT_EQ(parse(words), EXIT_USAGE) << words.back();
    }
}

}  // namespace
