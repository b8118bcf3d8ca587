#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include "command_line_splits.h"

namespace {

std::vector<std::wstring> system_split(const wchar_t* line) {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(line, &count);
    std::vector<std::wstring> split(words, words + count);
    LocalFree(words);
    return split;
}

// The table that the program's splitter follows is the system's own.
TEST(WindowsCommandLine, TheSystemSplitsAsTheTableSays) {
    for (const CommandLineSplit& c : command_line_splits) {
        EXPECT_EQ(system_split(c.line), c.words);
    }
}

}  // namespace
