#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "files/dos_file.h"
#include "tests/support/temp_dir.h"

namespace {

// getc gives an int, so the byte 0xFF stays distinct from EOF. EOF does not tell an error from the
// end, which is why read_back asks error() afterwards.
std::string read_all(DosFile& file) {
    std::string text;
    for (int c = file.getc(); c != EOF; c = file.getc()) {
        text += static_cast<char>(c);
    }
    return text;
}

class DosFileTest : public ::testing::Test {
  protected:
    std::string read_back(const std::string& bytes, bool binary) {
        dir.write("IN.TXT", bytes);
        DosFile file;
        EXPECT_TRUE(file.open(dir / "IN.TXT", DosFile::Mode::read, binary));
        std::string text = read_all(file);
        EXPECT_FALSE(file.error());
        return text;
    }

    TempDir dir;
};

TEST_F(DosFileTest, TextModeReadsDosLines) {
    struct ReadCase {
        const char* name;
        std::string stored;
        std::string seen;
    };
    // In CR CR LF the first CR is a byte of its own and the second belongs to the line end. The
    // literal with 0x1A is split because C is a hex digit and would be read as part of the escape;
    // its 8 bytes include the C and CR LF that must not be seen.
    const ReadCase cases[] = {
        {"CR LF is one line end", "A\r\nB\r\n", "A\nB\n"},
        {"lone CR is a byte", "A\rB\r", "A\rB\r"},
        {"CR CR LF", "A\r\r\n", "A\r\n"},
        {"0x1A ends the data",
         std::string("A\r\nB\x1A"
                     "C\r\n",
                     8),
         "A\nB"},
        {"LF alone stays", "A\nB", "A\nB"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_back(c.stored, false), c.seen);
    }
}

TEST_F(DosFileTest, BinaryModeReadsBytesAsStored) {
    // The length is given because the text holds a zero byte, where a plain literal would end.
    // None of CR LF, 0x1A or 0xFF may be changed or taken for the end.
    const std::string stored("A\r\nB\x1A\r\x00\xFF", 8);
    EXPECT_EQ(read_back(stored, true), stored);
}

TEST_F(DosFileTest, TextModeWritesLineFeedAsCrLf) {
    DosFile file;
    ASSERT_TRUE(file.open(dir / "OUT.TXT", DosFile::Mode::write, false));
    // The result counts the caller's bytes, not the stored ones: 5 are given and 7 reach the disk.
    EXPECT_EQ(file.write("AB\n\nC", 5), 5u);
    // A CR already there is not taken as half of a line end. The LF still gets its own, which
    // makes CR CR LF, and text mode reads that back as the same two bytes.
    EXPECT_EQ(file.write("\r\n", 2), 2u);
    ASSERT_TRUE(file.close());
    EXPECT_EQ(dir.read("OUT.TXT"), "AB\r\n\r\nC\r\r\n");

    ASSERT_TRUE(file.open(dir / "OUT.BIN", DosFile::Mode::write, true));
    EXPECT_EQ(file.write("AB\n", 3), 3u);
    ASSERT_TRUE(file.close());
    EXPECT_EQ(dir.read("OUT.BIN"), "AB\n");
}

TEST_F(DosFileTest, GetsSplitsLongLinesAndStopsAtTheEnd) {
    dir.write("IN.TXT", "ABCDEFG\r\nH");
    DosFile file;
    ASSERT_TRUE(file.open(dir / "IN.TXT", DosFile::Mode::read, false));
    // Room for four characters and the closing zero. ABCD fills it; the next call goes on with EFG
    // and the line end, which counts as one character.
    char line[5];
    ASSERT_TRUE(file.gets(line, sizeof line));
    EXPECT_STREQ(line, "ABCD");
    ASSERT_TRUE(file.gets(line, sizeof line));
    EXPECT_STREQ(line, "EFG\n");
    ASSERT_TRUE(file.gets(line, sizeof line));
    EXPECT_STREQ(line, "H");
    // The end of the file gives false without an error; the last line, H, was still returned
    // although it has no line end.
    EXPECT_FALSE(file.gets(line, sizeof line));
    EXPECT_FALSE(file.error());
}

TEST_F(DosFileTest, RewindReadsAgainAfterTheEndMark) {
    dir.write("IN.TXT",
              "AB\x1A"
              "CD");
    DosFile file;
    ASSERT_TRUE(file.open(dir / "IN.TXT", DosFile::Mode::read, false));
    EXPECT_EQ(read_all(file), "AB");
    // The end mark has stopped the reading, so rewind has to undo that state as well as go back to
    // the start.
    ASSERT_TRUE(file.rewind());
    EXPECT_EQ(read_all(file), "AB");
    // The length is that of the stored file: AB, the mark and the CD behind it.
    EXPECT_EQ(file.length(), 5);
}

TEST_F(DosFileTest, OpenFailuresTellWhy) {
    DosFile file;
    EXPECT_FALSE(file.open(dir / "MISSING.TXT", DosFile::Mode::read, false));
    EXPECT_EQ(file.last_error(), FileError::not_found);
    EXPECT_FALSE(file.open(dir / "NO/DIR.TXT", DosFile::Mode::write, false));
    EXPECT_EQ(file.last_error(), FileError::not_found);

    dir.write("TAKEN.TXT", "old");
    // The file that is there must be neither emptied nor replaced, which the read below confirms.
    EXPECT_FALSE(file.create_new(dir / "TAKEN.TXT", false));
    EXPECT_EQ(file.last_error(), FileError::already_exists);
    EXPECT_EQ(dir.read("TAKEN.TXT"), "old");
}

TEST(FileErrorTest, ErrnoClasses) {
    // Too many open files and a bad descriptor are classed with the denied accesses, and a name
    // whose parent is no directory with the missing files. EIO stands for the errors without a
    // class of their own.
    const std::pair<int, FileError> cases[] = {
        {ENOENT, FileError::not_found},
        {ENOTDIR, FileError::not_found},
        {EACCES, FileError::access_denied},
        {EPERM, FileError::access_denied},
        {EMFILE, FileError::access_denied},
        {ENFILE, FileError::access_denied},
        {EBADF, FileError::access_denied},
        {EROFS, FileError::access_denied},
        {ENOSPC, FileError::device_full},
        {EDQUOT, FileError::device_full},
        {EIO, FileError::other},
    };
    for (const auto& [error_number, expected] : cases) {
        SCOPED_TRACE(error_number);
        EXPECT_EQ(file_error_from_errno(error_number), expected);
    }
}

// DOS times count seconds in twos, so 7 comes back as 6.
TEST_F(DosFileTest, DateKeepsEvenSecondsAndTheTrueYear) {
    dir.write("OLD.TXT", "x");
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so month 6 here is the 7 expected below.
    local.tm_year = 2045 - 1900;
    local.tm_mon = 6;
    local.tm_mday = 14;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 7;
    // Lets mktime work out whether summer time holds on that day, so that hour 9 is meant as local
    // time in whatever zone the test runs.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const utimbuf times{when, when};
    ASSERT_EQ(utime((dir / "OLD.TXT").c_str(), &times), 0);

    const auto date = file_date_time(dir / "OLD.TXT");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->year, 2045u);
    EXPECT_EQ(date->month, 7u);
    EXPECT_EQ(date->day, 14u);
    EXPECT_EQ(date->hour, 9u);
    EXPECT_EQ(date->minute, 5u);
    EXPECT_EQ(date->second, 6u);
    EXPECT_FALSE(file_date_time(dir / "MISSING.TXT"));
}

TEST_F(DosFileTest, FileServices) {
    dir.write("A.TXT", "12345");
    EXPECT_EQ(file_length(dir / "A.TXT"), 5);
    EXPECT_FALSE(file_length(dir / "MISSING.TXT"));

    const auto free = free_space(dir / "");
    ASSERT_TRUE(free);
    EXPECT_GT(free->bytes, 0u);
    // Files take whole blocks, of at least a sector.
    EXPECT_GE(free->block_size, 512u);
    EXPECT_EQ(free->bytes % free->block_size, 0u);
    EXPECT_FALSE(free_space(dir / "MISSING"));

    dir.write("B.TXT", "old");
    EXPECT_TRUE(rename_file(dir / "A.TXT", dir / "B.TXT", nullptr));
    EXPECT_EQ(dir.read("B.TXT"), "12345");
    EXPECT_TRUE(remove_file(dir / "B.TXT"));
    EXPECT_TRUE(dir.snapshot().empty());
    EXPECT_FALSE(remove_file(dir / "B.TXT"));
}

}  // namespace
