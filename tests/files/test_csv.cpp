#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/csv.h"

namespace {

using ::testing::ElementsAre;

std::string row_of(std::vector<std::string_view> values) {
    std::string out;
    append_csv_row(out, values);
    return out;
}

TEST(CsvWriter, QuotesOnlyTheValuesThatNeedIt) {
    struct Case {
        std::vector<std::string_view> values;
        std::string row;
    };
    // A comma, a quote, a CR or an LF calls for quotes, and a quote inside is doubled: say "hi" is
    // written as "say ""hi""". Blanks at either end need none and are kept.
    const Case cases[] = {
        {{"100234", "Bolts M6", "00250"}, "100234,Bolts M6,00250\r\n"},
        {{"a,b", "say \"hi\"", "x"}, "\"a,b\",\"say \"\"hi\"\"\",x\r\n"},
        {{"two\r\nlines", "lone\rcr", "lone\nlf"},
         "\"two\r\nlines\",\"lone\rcr\",\"lone\nlf\"\r\n"},
        {{"", "", ""}, ",,\r\n"},
        // A record of one empty value would otherwise be a blank line.
        {{""}, "\"\"\r\n"},
        {{"  blanks  "}, "  blanks  \r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(row_of(c.values), c.row);
    }
}

// The starting line of each row is added to lines when the caller passes a vector.
std::vector<std::vector<std::string>> rows_of(std::string_view text,
                                              std::vector<int>* lines = nullptr) {
    CsvReader reader(text);
    std::vector<std::vector<std::string>> rows;
    for (CsvRow row; reader.next(row);) {
        rows.push_back(row.values);
        if (lines != nullptr) {
            lines->push_back(row.line);
        }
    }
    // The text of the fault is read just when the check fails, so a missing fault is not
    // dereferenced.
    EXPECT_FALSE(reader.fault()) << reader.fault()->what;
    return rows;
}

TEST(CsvReader, TakesBothLineEndsAndALastLineWithoutOne) {
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(rows_of("a,b\r\nc,d\r\n"), (Rows{{"a", "b"}, {"c", "d"}}));
    EXPECT_EQ(rows_of("a,b\nc,d"), (Rows{{"a", "b"}, {"c", "d"}}));
    // Empty text has no row at all, unlike a blank line.
    EXPECT_EQ(rows_of(""), Rows{});
    // A blank line is a row of one empty value; a lone CR is part of a value.
    EXPECT_EQ(rows_of("\r\n\"\"\r\na\rb,\r\n"), (Rows{{""}, {""}, {"a\rb", ""}}));
}

TEST(CsvReader, QuotedValuesHoldCommasQuotesAndLineEnds) {
    std::vector<int> lines;
    const auto rows =
        rows_of("\"a,b\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",x\r\nlast,\"\"\r\n", &lines);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_THAT(rows[0], ElementsAre("a,b", "say \"hi\""));
    EXPECT_THAT(rows[1], ElementsAre("two\r\nlines", "x"));
    EXPECT_THAT(rows[2], ElementsAre("last", ""));
    EXPECT_THAT(lines, ElementsAre(1, 2, 4));
}

TEST(CsvReader, FaultsTellTheLineAndColumnWhereTheyBegin) {
    struct Case {
        std::string text;
        int rows_before;
        int line;
        int column;
        std::string what;
    };
    const Case cases[] = {
        {"a,b\r\nc,\"open\r\nmore\r\n", 1, 2, 2, "the quoted value is not closed"},
        {"\"x\"y,b\r\n", 0, 1, 1,
         "a quoted value must be followed by a comma or the end of its line"},
        {"a\r\n\"two\nlines\" ,b\r\n", 1, 3, 1,
         "a quoted value must be followed by a comma or the end of its line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CsvReader reader(c.text);
        CsvRow row;
        int rows = 0;
        // The row with the fault is not handed out, so the count covers the complete rows before
        // it.
        while (reader.next(row)) {
            ++rows;
        }
        EXPECT_EQ(rows, c.rows_before);
        ASSERT_TRUE(reader.fault());
        EXPECT_EQ(reader.fault()->line, c.line);
        EXPECT_EQ(reader.fault()->column, c.column);
        EXPECT_EQ(reader.fault()->what, c.what);
    }
}

// The pieces of a text, a few bytes at a time, as a file may hand them over: a row, a quote pair
// or a CR LF may be cut anywhere.
class PiecesOf : public CsvInput {
  public:
    PiecesOf(std::string_view text, std::size_t size) : text_(text), size_(size) {}
    std::string_view more() override {
        const std::string_view piece = text_.substr(0, size_);
        text_.remove_prefix(piece.size());
        return piece;
    }

  private:
    std::string_view text_;
    std::size_t size_;
};

TEST(CsvReader, PiecesOfAnySizeReadAsTheWholeText) {
    const std::string texts[] = {
        "a,b\r\nc,d\r\n",
        "\"a,b\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",x\r\nlast,\"\"\r\n",
        "\r\n\"\"\r\na\rb,\r\nend\r",
        "\xef\xbb\xbfx,\xef\xbb\r\n",
    };
    for (const std::string& text : texts) {
        CsvReader whole(text);
        whole.skip_utf8_mark();
        std::vector<std::vector<std::string>> expected;
        for (CsvRow row; whole.next(row);) {
            expected.push_back(row.values);
        }
        for (std::size_t size = 1; size <= 4; ++size) {
            SCOPED_TRACE(::testing::PrintToString(text) + " in pieces of " + std::to_string(size));
            PiecesOf pieces(text, size);
            CsvReader reader(pieces);
            reader.skip_utf8_mark();
            std::vector<std::vector<std::string>> rows;
            for (CsvRow row; reader.next(row);) {
                rows.push_back(row.values);
            }
            EXPECT_FALSE(reader.fault());
            EXPECT_EQ(rows, expected);
        }
    }
    // Only the whole mark is stepped over; what only begins like it is text.
    CsvReader partial("\xef\xbbx\r\n");
    partial.skip_utf8_mark();
    CsvRow row;
    ASSERT_TRUE(partial.next(row));
    EXPECT_THAT(row.values, ElementsAre("\xef\xbbx"));
}

// A row's bytes are counted as they are read, its line end aside: one at the bound is taken, the
// byte after it is refused where it stands.
TEST(CsvReader, ARowPastItsBoundIsRefusedAsSoonAsItIsRead) {
    struct Case {
        std::string text;
        std::size_t bound;
        int column = 0;  // of the fault; 0: the rows are taken
    };
    const Case cases[] = {
        {"abcdef\r\n", 6},
        {"abcdefg\r\n", 6, 1},
        {"a,\"\"\"\"\"\"\r\nabcdef\n", 8},  // quotes and commas count, line ends do not
        {"ab,\"\"\"\"\"\"\r\n", 8, 2},
        {"abcde,\r\n", 6},
        {"abcdef,\r\n", 6, 2},  // the comma that would begin a second value
        {"\"a\r\nb\"\r\n", 6},  // a line end inside quotes is a byte of the value
        {"\"a\r\nbc\"\r\n", 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        CsvReader reader(c.text);
        reader.limit_rows(c.bound);
        CsvRow row;
        while (reader.next(row)) {
        }
        if (c.column == 0) {
            EXPECT_FALSE(reader.fault()) << reader.fault()->what;
            continue;
        }
        ASSERT_TRUE(reader.fault());
        EXPECT_TRUE(reader.fault()->too_long);
        EXPECT_EQ(reader.fault()->line, 1);
        EXPECT_EQ(reader.fault()->column, c.column);
        EXPECT_EQ(reader.fault()->what, "the row runs past " + std::to_string(c.bound) +
                                            " bytes, the most that a record of these fields takes");
    }
}

// A text without end: a line that never ends, or a quote that is never closed.
class Endless : public CsvInput {
  public:
    explicit Endless(std::string start) : start_(std::move(start)) {}
    std::string_view more() override {
        served += sizeof piece_;
        if (!started_) {
            started_ = true;
            return start_;
        }
        return {piece_, sizeof piece_};
    }
    std::size_t served = 0;

  private:
    std::string start_;
    bool started_ = false;
    char piece_[4096] = {};
};

TEST(CsvReader, AnEndlessRowIsReadNoFurtherThanItsBound) {
    for (const char* start : {"x", "\""}) {
        SCOPED_TRACE(start);
        Endless text(start);
        CsvReader reader(text);
        reader.limit_rows(10000);
        CsvRow row;
        EXPECT_FALSE(reader.next(row));
        ASSERT_TRUE(reader.fault());
        EXPECT_TRUE(reader.fault()->too_long);
        EXPECT_LE(text.served, 10000U + 2 * 4096U);
    }
}

// Whatever bytes a binary record holds come back as they were written.
TEST(Csv, EveryByteComesBackThroughWriterAndReader) {
    std::string all;
    // An int, since a char could not reach 256 and end the loop.
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    // The first value is a view of all, which must stay unchanged until the comparison below.
    const std::vector<std::string_view> values = {all, "", "\"", ",", "\r\n", "\n"};
    std::string text;
    append_csv_row(text, values);
    append_csv_row(text, {""});
    const auto rows = rows_of(text);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0], std::vector<std::string>(values.begin(), values.end()));
    EXPECT_THAT(rows[1], ElementsAre(""));
}

}  // namespace
