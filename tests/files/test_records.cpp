#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/dos_file.h"
#include "files/records.h"
#include "files_fixture.h"

namespace {

class RecordsTest : public FilesFixture {
  protected:
    // Opens the file to send as the send driver does.
    void open_file(const std::string& bytes, bool binary, std::uint16_t kind,
                   std::uint16_t record_len) {
        ctx.files.binary = binary;
        transfer.file_kind = kind;
        transfer.layout.record_len = record_len;
        dir.write("SEND.DAT", bytes);
        ASSERT_TRUE(file.open(dir / "SEND.DAT", DosFile::Mode::read, binary));
    }

    std::string next_record() {
        std::string record(transfer.layout.record_len, '?');
        auto* start = reinterpret_cast<std::uint8_t*>(record.data());
        std::uint8_t* end = read_record(ctx, start, transfer.layout.record_len, file);
        if (end == nullptr) {
            return "(failed)";
        }
        EXPECT_EQ(end, start + transfer.layout.record_len);
        return record;
    }

    DosFile file;
};

// A string of its own, because in one literal the letters after \x1A could be taken as further hex
// digits: "\x1Ac" is a single escape.
const std::string END_MARK = "\x1A";

std::string lines(int count, const std::string& line) {
    std::string text;
    text.reserve(count * line.size());
    for (int i = 0; i < count; ++i) {
        text += line;
    }
    return text;
}

struct CountCase {
    const char* name;
    std::string bytes;
    bool binary;
    std::uint16_t record_len;
    std::int32_t count;
};

TEST_F(RecordsTest, CountsRecordsAndRewinds) {
    const CountCase cases[] = {
        {"empty text", "", false, 5, 0},
        {"empty binary", "", true, 128, 0},
        {"three lines", "a\nbb\nccc\n", false, 5, 3},
        {"last line without LF", "a\nbb\nccc", false, 5, 3},
        {"CR LF", "a\r\nbb\r\n", false, 5, 2},
        {"lone CR", "a\rbb\r\n", false, 5, 1},
        {"end mark", "a\nb\n" + END_MARK + "c\nd\n", false, 5, 2},
        {"line of 800 counts twice", std::string(800, 'x') + "\n", false, 5, 2},
        {"binary whole records", lines(10, std::string(128, 'p') + "\r\n"), true, 128, 10},
        {"binary one byte more", lines(10, std::string(128, 'p') + "\r\n") + END_MARK, true, 128,
         10},
        {"binary two bytes more", lines(10, std::string(128, 'p') + "\r\n") + "ab", true, 128, 11},
        {"binary one byte", "p", true, 128, 0},
        {"32767 lines", lines(32767, "x\n"), false, 1, 32767},
        {"32768 lines", lines(32768, "x\n"), false, 1, TOO_MANY_RECORDS},
        {"40000 lines", lines(40000, "x\n"), false, 1, TOO_MANY_RECORDS},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        open_file(c.bytes, c.binary, KIND_DATA, c.record_len);
        EXPECT_EQ(datlines(ctx, file), c.count);
        EXPECT_EQ(file.getc(), c.bytes.empty() ? EOF : static_cast<std::uint8_t>(c.bytes[0]));
        file.close();
    }
}

TEST_F(RecordsTest, CountingPumpsEveryHundredLinesAndStopsOnAbort) {
    open_file(lines(250, "x\n"), false, KIND_DATA, 1);
    EXPECT_EQ(datlines(ctx, file), 250);
    EXPECT_EQ(front.pumps, 3);  // before lines 1, 101 and 201

    file.close();
    front.pumps = 0;
    front.on_pump = [](RecordingFrontend& f) {
        if (f.pumps == 2) {
            f.press_abort();
        }
    };
    open_file(lines(250, "x\n"), false, KIND_DATA, 1);
    EXPECT_EQ(datlines(ctx, file), -1);
    EXPECT_EQ(front.pumps, 2);
}

TEST_F(RecordsTest, SlowCountFallsBackToTheLengthEstimate) {
    // Thirty short lines, but counting takes longer than the guard allows: the count becomes the
    // file length taken as records of L bytes and CR LF.
    front.on_pump = [this](RecordingFrontend&) { clock.advance(15'010); };
    open_file(lines(30, "ab\n"), false, KIND_DATA, 5);
    EXPECT_EQ(datlines(ctx, file), 13);  // 90 bytes: 89 / 7 = 12, remainder 5
    EXPECT_EQ(file.getc(), 'a');
}

TEST_F(RecordsTest, TraceLinesOfTheCount) {
    ctx.tracing = true;
    open_file("a\nb\n", false, KIND_DATA, 5);
    datlines(ctx, file);
    file.close();
    open_file(lines(40000, "x\n"), false, KIND_DATA, 1);
    datlines(ctx, file);
    const std::vector<std::string> expected = {" <datlines()", " >datlines()=2", " <datlines()",
                                               " >datelines()=error"};
    EXPECT_EQ(front.log, expected);
}

struct RecordCase {
    const char* name;
    std::string bytes;
    std::uint16_t kind;
    std::uint16_t record_len;
    std::vector<std::string> records;  // "(failed)" for a read that fails
    bool too_long = false;             // rec_too_long after the last read
};

class ReadRecordTest : public RecordsTest {
  protected:
    void read_all(const RecordCase& c, bool binary) {
        SCOPED_TRACE(c.name);
        open_file(c.bytes, binary, c.kind, c.record_len);
        for (const std::string& expected : c.records) {
            EXPECT_EQ(next_record(), expected);
        }
        EXPECT_EQ(ctx.rec_too_long, c.too_long);
        file.close();
    }
};

// Data is filled up with blanks, program lines with "0". The rest of a long line is dropped, so
// after "abcde" the next record starts at "xy". A CR without LF stays in the record as a
// character, and reading past the end mark gives a record of fill rather than a failure.
TEST_F(ReadRecordTest, TextLines) {
    // clang-format off
    const RecordCase cases[] = {
        {"data filled with blanks", "a\nbb\nccc\n",     KIND_DATA, 5, {"a    ", "bb   ", "ccc  "}},
        {"program filled with '0'", "a\nbb\nccc\n",     KIND_PD3,  5, {"a0000", "bb000", "ccc00"}},
        {"long line cut",           "abcdefgh\nxy\n",   KIND_DATA, 5, {"abcde", "xy   "}},
        {"line of exactly L",       "abcde\nxy\n",      KIND_DATA, 5, {"abcde", "xy   "}},
        {"last line without LF",    "ab\ncd",           KIND_DATA, 5, {"ab   ", "cd   "}},
        {"CR LF",                   "ab\r\ncd\r\n",     KIND_DATA, 5, {"ab   ", "cd   "}},
        {"lone CR",                 "a\rb\n",           KIND_DATA, 5, {"a\rb  "}},
        {"only fill after the end mark", "ab\n" + END_MARK + "cd\n", KIND_DATA, 5,
         {"ab   ", "     "}},
    };
    // clang-format on
    for (const RecordCase& c : cases) {
        read_all(c, false);
    }
}

// In a data file the length rules: CR LF inside the first five bytes is content, and after them CR
// LF must follow, otherwise the read fails and rec_too_long is set. In a program file an early CR
// LF ends the record, and 100 characters get 28 zeros to make 128. A stray byte after a full
// program record is skipped.
TEST_F(ReadRecordTest, BinaryLines) {
    // clang-format off
    const RecordCase cases[] = {
        {"program line filled with '0'", std::string(100, 'p') + "\r\n", KIND_PD3, 128,
         {std::string(100, 'p') + std::string(28, '0')}},
        {"program record at the very end", std::string(128, 'q'), KIND_PD3, 128,
         {std::string(128, 'q')}},
        {"program stray byte dropped", "abcdeXfghij\r\n",    KIND_EX3,  5, {"abcde", "fghij"}},
        {"data keeps CR and LF",       "a\r\nbc\r\nvwxyz\r\n", KIND_DATA, 5, {"a\r\nbc", "vwxyz"}},
        {"data record too long",       "abcde\r\nfghijX\r\n", KIND_DATA, 5, {"abcde", "(failed)"},
         true},
        {"data CR then junk",          "abcde\rX",           KIND_DATA, 5, {"(failed)"}, true},
    };
    // clang-format on
    for (const RecordCase& c : cases) {
        read_all(c, true);
    }
}

}  // namespace
