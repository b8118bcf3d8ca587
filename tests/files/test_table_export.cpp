/*
 * Checks the text that a table of fixed-length records exports to, and the code page conversion by
 * itself. The export tests share one sample table and vary the options, the records or the code
 * page. A refused export is checked by its return code and by the cause it gives.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/code_page.h"
#include "files/table_export.h"

namespace {

DataTable stock() {
    // The lengths 6, 8 and 3 add up to the record length of 17. The second record packs a quote, a
    // backslash, a tab and the byte 0x01 into its first field.
    DataTable table;
    table.layout.field_count = 3;
    table.layout.field_len[0] = 6;
    table.layout.field_len[1] = 8;
    table.layout.field_len[2] = 3;
    table.layout.record_len = 17;
    table.records = {"100234Bolts   1  ", "1\"\\5\t\x01x       \x81  "};
    return table;
}

std::string text_of(const DataTable& table, const ExportOptions& options,
                    const CodePage* code_page = nullptr) {
    std::string text;
    std::string cause;
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(table_text(table, options, code_page, text, cause), Er_NOERROR) << cause;
    return text;
}

TEST(TableExport, CsvTrimsTheBlanksThatPadTheValuesUnlessTold) {
    const DataTable table = stock();
    EXPECT_EQ(text_of(table, {}),
              "Field1,Field2,Field3\r\n100234,Bolts,1\r\n\"1\"\"\\5\t\x01\",x,\x81\r\n");
    // The two false flags leave out the header line and keep the padding, so the names given here
    // do not appear.
    EXPECT_EQ(text_of(table, {ExportFormat::csv, {"ITEM", "TEXT", "QTY"}, false, false}),
              "100234,Bolts   ,1  \r\n\"1\"\"\\5\t\x01\",x       ,\x81  \r\n");
}

TEST(TableExport, JsonLinesNameEveryValueAndEscapeWhatJsonMust) {
    EXPECT_EQ(text_of(stock(), {ExportFormat::json_lines, {"ITEM", "TE\"XT", "QTY"}}),
              "{\"ITEM\":\"100234\",\"TE\\\"XT\":\"Bolts\",\"QTY\":\"1\"}\n"
              "{\"ITEM\":\"1\\\"\\\\5\\t\\u0001\",\"TE\\\"XT\":\"x\",\"QTY\":\"\x81\"}\n");
}

TEST(TableExport, NamesMustMatchTheFields) {
    std::string text = "untouched";
    std::string cause;
    EXPECT_EQ(table_text(stock(), {ExportFormat::csv, {"ITEM"}}, nullptr, text, cause),
              Er_FIELDNUM);
    EXPECT_EQ(cause, "1 names for 3 fields");
}

TEST(TableExport, CodePageBytesBecomeUtf8) {
    const CodePage cp437("CP437");
    ASSERT_TRUE(cp437.valid());
    DataTable table = stock();
    table.records = {"100234M\x81ller  \xab  "};
    EXPECT_EQ(text_of(table, {}, &cp437),
              "Field1,Field2,Field3\r\n100234,M\xc3\xbcller,\xc2\xbd\r\n");
}

TEST(TableExport, ByteWithoutACharacterIsRefusedWithItsRecordAndField) {
    // Read as UTF-8, the byte 0xFF stands for nothing.
    const CodePage utf8("UTF-8");
    ASSERT_TRUE(utf8.valid());
    DataTable table = stock();
    // The first record is good, yet none of it may be left in the text once the second is refused.
    // The cause counts records and fields from 1.
    table.records = {"100234Bolts   1  ", "100235ok      \xff  "};
    std::string text;
    std::string cause;
    EXPECT_EQ(table_text(table, {}, &utf8, text, cause), Er_PARAM);
    EXPECT_EQ(cause, "record 2, field 3: bytes that UTF-8 has no characters for");
    EXPECT_EQ(text, "");
}

TEST(CodePage, UnknownNameIsNoCodePage) {
    EXPECT_FALSE(CodePage("NO-SUCH-PAGE").valid());
}

TEST(CodePage, ConvertsBothWaysAndRefusesWhatItCannotHold) {
    const CodePage cp850("CP850");
    ASSERT_TRUE(cp850.valid());
    std::string bytes;
    ASSERT_TRUE(cp850.from_utf8("\xc3\xa9t\xc3\xa9", bytes));
    EXPECT_EQ(bytes, "\x82t\x82");
    std::string text;
    ASSERT_TRUE(cp850.to_utf8(bytes, text));
    EXPECT_EQ(text, "\xc3\xa9t\xc3\xa9");
    // CP850 has no euro sign, and 0xC3 alone is only the first byte of a two-byte sequence.
    EXPECT_FALSE(cp850.from_utf8("\xe2\x82\xac", bytes)) << "the euro sign";
    EXPECT_FALSE(cp850.from_utf8("\xc3", bytes)) << "a cut sequence";
    EXPECT_TRUE(cp850.from_utf8("", bytes));
    EXPECT_EQ(bytes, "");
}

}  // namespace
