/*
 * Checks how load_send_file turns a file on disk into a name, a record layout and records. Each
 * test writes its files into a TempDir and calls load, where an empty string means success and any
 * other is the error message. Field lengths come from the argument or from a .FLD file beside the
 * data file; a program file has its length from its extension.
 */
#include "terminal/send_file.h"

#include <gtest/gtest.h>

#include "line_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

class SendFileTest : public ::testing::Test {
  protected:
    std::string load(const std::string& name, const std::string& fields = "", bool binary = false) {
        return load_send_file(dir / name, fields, binary, file);
    }

    TempDir dir;
    SendFile file;
};

// Two fields of 2 make records of four bytes: "a" gets three blanks, "cccccc" loses two letters,
// and the empty line is a record of blanks. LF and CR LF both end a line, and the last line needs
// neither.
TEST_F(SendFileTest, linesBecomeRecordsFilledWithBlanksOrCut) {
    dir.write("DATA.TXT", "a\r\nbb\n\ncccccc\r\nlast");
    ASSERT_EQ(load("DATA.TXT", "2,2"), "");
    EXPECT_EQ(file.name, "DATA.TXT");
    EXPECT_EQ(file.layout.fields, (std::vector<int>{2, 2}));
    EXPECT_EQ(file.records, (std::vector<Bytes>{bytes("a   "), bytes("bb  "), bytes("    "),
                                                bytes("cccc"), bytes("last")}));
}

TEST_F(SendFileTest, programFilesTakeTheirLengthFromTheExtensionAndFillWithZeros) {
    dir.write("PROG.pd3", "12\n");
    dir.write("PROG.EX3", "");
    ASSERT_EQ(load("PROG.pd3"), "");
    // The two characters and 126 zeros make the 128 bytes of a PD3 record; the small letters of
    // the extension make no difference.
    EXPECT_EQ(file.records, std::vector<Bytes>{bytes("12" + std::string(126, '0'))});
    ASSERT_EQ(load("PROG.EX3"), "");
    EXPECT_EQ(file.layout.record_len, 130);
    // The same object held a record from the load before, so a load must replace the old records.
    EXPECT_TRUE(file.records.empty());
}

TEST_F(SendFileTest, theFieldDefinitionBesideTheFileGivesItsOwnSection) {
    dir.write("DATA.TXT", "x\n");
    dir.write("DATA.FLD",
              "* made by hand\r\nFILE OTHER.DAT\r\nFIELDS 5\r\nfile data.txt\r\n"
              "Fields 8, 9  * two\r\n");
    // Only the section that names this file counts, whatever the case of its letters; the 5 of
    // OTHER.DAT is passed over, and the text after * is a remark.
    ASSERT_EQ(load("DATA.TXT"), "");
    EXPECT_EQ(file.layout.fields, (std::vector<int>{8, 9}));
    EXPECT_EQ(file.layout.record_len, 17);
}

TEST_F(SendFileTest, binaryRecordsAreBytesAsStoredEachFollowedByCrLf) {
    // The length of 11 is given because the zero byte would otherwise end the text.
    dir.write("DATA.TXT", std::string("a\nb\r\n\x03\0c\r\nz", 11));
    ASSERT_EQ(load("DATA.TXT", "3", true), "");
    EXPECT_EQ(file.records,
              (std::vector<Bytes>{bytes("a\nb"), bytes(std::string("\x03\0c", 3)), bytes("z  ")}));
    dir.write("LONG.TXT", "abcd\r\n");
    // The fourth byte is d, where the CR should be.
    EXPECT_EQ(load("LONG.TXT", "3", true), "record 1 is not followed by CR LF");
}

TEST_F(SendFileTest, aDataFileNeedsValidFieldLengths) {
    dir.write("DATA.TXT", "x\n");
    dir.write("ELSE.FLD", "FILE ELSE.TXT\nFIELDS 4\n");
    dir.write("ELSE.TXT", "x\n");
    dir.write("WRONG.FLD", "FILE OTHER.TXT\nFIELDS 4\n");
    dir.write("WRONG.TXT", "x\n");
    EXPECT_EQ(load("DATA.TXT"), "no field lengths: give --fields or put a .FLD file beside it");
    EXPECT_EQ(load("ELSE.TXT"), "");
    // The .FLD file is there, but its only section names another file.
    EXPECT_NE(load("WRONG.TXT"), "");
    EXPECT_EQ(load("DATA.TXT", "10,x"), "bad field lengths: 10,x");
    EXPECT_EQ(load("DATA.TXT", "255"), "bad field lengths: 255");
    // Each length is allowed by itself, but 200 + 55 and the 2 for their number make 257.
    EXPECT_EQ(load("DATA.TXT", "200,55"),
              "field lengths: field lengths plus their number above 255");
    EXPECT_EQ(load("DATA.TXT", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"),
              "field lengths: 1 to 16 fields");
}

}  // namespace
