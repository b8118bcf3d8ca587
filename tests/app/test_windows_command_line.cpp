#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/windows_command_line.h"
#include "command_line_splits.h"

namespace {

// Each argument as the C runtime's parser gives it back to the program.
TEST(WindowsCommandLine, EachArgumentComesBackAsItWas) {
    struct QuotingCase {
        std::vector<std::string> arguments;
        const char* line;
    };
    // Backslashes are doubled only before a quote: two of them and a quote become five and the
    // quote, and one at the end is doubled before the closing quote.
    const QuotingCase cases[] = {
        {{"import.exe", "C:\\IN\\STOCK.DAT"}, "import.exe C:\\IN\\STOCK.DAT"},
        {{"C:\\Program Files\\x.exe", "a b"}, "\"C:\\Program Files\\x.exe\" \"a b\""},
        {{"x", ""}, "x \"\""},
        {{"x", "say \"hi\""}, "x \"say \\\"hi\\\"\""},
        {{"x", "C:\\with space\\"}, "x \"C:\\with space\\\\\""},
        {{"x", "a\\\\\"b c"}, "x \"a\\\\\\\\\\\"b c\""},
        {{"x", "tab\there"}, "x \"tab\there\""},
        {{"x", "C:\\IN\\`$(ID)`&|.DAT"}, "x C:\\IN\\`$(ID)`&|.DAT"},
    };
    for (const QuotingCase& c : cases) {
        EXPECT_EQ(windows_command_line(c.arguments), c.line) << c.line;
    }
}

TEST(WindowsCommandLine, SplitsAsTheSystemDoes) {
    for (const CommandLineSplit& c : command_line_splits) {
        EXPECT_EQ(split_windows_command_line(c.line), c.words);
    }
}

TEST(WindowsCommandLine, WhatIsJoinedSplitsIntoTheSameWords) {
    const std::vector<std::wstring> words = {
        L"C:\\Program Files\\x.exe", L"",           L"a b",       L"say \"hi\"",
        L"C:\\with space\\",         L"a\\\\\"b c", L"tab\there", L"--suffix=-old"};
    EXPECT_EQ(split_windows_command_line(windows_command_line(words)), words);
}

}  // namespace
