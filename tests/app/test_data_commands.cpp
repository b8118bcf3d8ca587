#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/results.h"
#include "app/table_commands.h"
#include "app/transfer_options.h"
#include "tests/support/command_world.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_clock.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Item number (6), description (20), quantity (5).
constexpr const char* STOCK =
    "100234Bolts M6 x 20       00250\r\n"
    "100235Nuts, \"hex\" M6      01200\r\n";
// The blanks that fill up a field in STOCK are gone here, while the zeros of 00250 stay because
// they belong to the value. The second description has a comma and quotes in it, so it is quoted
// and its inner quotes are doubled. Field1 to Field3 are the headings that an export writes when
// it is given no names.
constexpr const char* STOCK_CSV =
    "Field1,Field2,Field3\r\n"
    "100234,Bolts M6 x 20,00250\r\n"
    "100235,\"Nuts, \"\"hex\"\" M6\",01200\r\n";

class DataCommandTest : public ::testing::Test {
  protected:
    // As the console reports a data command: a failure alone.
    ResultCode reported(const Outcome& outcome) {
        return outcome.result == Er_NOERROR ? Er_NOERROR : report_result(outcome, front);
    }

    ResultCode import_csv(const std::string& csv_path, const std::string& output,
                          const std::string& fields, const ImportOptions& how,
                          const std::string& encoding) {
        return reported(import_command(options, csv_path, output, fields, how, encoding));
    }

    ResultCode import(const std::string& csv, const std::string& fields = "6,20,5",
                      const ImportOptions& how = {}, const std::string& encoding = "") {
        dir.write("ITEMS.CSV", csv);
        return import_csv(dir / "ITEMS.CSV", dir / "ITEMS.DAT", fields, how, encoding);
    }

    VirtualClock clock;
    RecordingFrontend front{clock, nullptr};
    TempDir dir;
    TransferOptions options = command_world(clock, nullptr, front);
};

// One CSV text that an import must refuse. The members from fields onwards have defaults, so a
// case names them only when it depends on other lengths, options or a code page.
struct Refusal {
    const char* name;
    std::string csv;
    ResultCode result;
    std::string result_line;
    std::string cause;  // after the CSV file's path and a blank
    std::string fields = "6,20,5";
    ImportOptions options = {};
    std::string encoding = "";
};

// The fixture already has ::testing::Test as its base, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ImportRefusal : public DataCommandTest, public ::testing::WithParamInterface<Refusal> {};

// Each refusal tells its result and where it lies, and the folder keeps the older file and its
// description as they were.
TEST_P(ImportRefusal, TellsTheLineAndColumnAndWritesNothing) {
    const Refusal& c = GetParam();
    dir.write("ITEMS.DAT", "older\r\n");
    dir.write("ITEMS.FLD", "fields 5\r\n");
    dir.write("ITEMS.CSV", c.csv);
    const auto before = dir.snapshot();

    EXPECT_EQ(import_csv(dir / "ITEMS.CSV", dir / "ITEMS.DAT", c.fields, c.options, c.encoding),
              c.result);

    EXPECT_THAT(front.log, ElementsAre(c.result_line));
    EXPECT_THAT(front.causes, ElementsAre(dir / "ITEMS.CSV" + " " + c.cause));
    EXPECT_EQ(dir.snapshot(), before);
}

// A std::string, not a literal, so that the cases can append their rows to it with +.
const std::string HEADING = "ITEM,TEXT,QTY\r\n";

// A quoted value of n double quotes, each doubled: 2 + 2n bytes.
std::string quotes(std::size_t n) {
    return "\"" + std::string(2 * n, '"') + "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Data, ImportRefusal,
    ::testing::Values(
        Refusal{"ValueLongerThanItsField",
                HEADING + "100234,Bolts M6 x 20,00250\r\n100235,Nuts M6 with a long name,01200\r\n",
                Er_RECLEN, " 6 : Record length is out of range.",
                "line 3, column 2: a value of 24 bytes does not fit its field of 20"},
        Refusal{"RowWithTooFewColumns", HEADING + "100234,Bolts\r\n", Er_FIELDNUM,
                " 5 : Number of field length is out of range.", "line 2: 2 columns for 3 fields"},
        Refusal{"HeadingWithTooManyColumns", "ITEM,TEXT,QTY,PRICE\r\n", Er_FIELDNUM,
                " 5 : Number of field length is out of range.", "line 1: 4 columns for 3 fields"},
        Refusal{"CharacterTheCodePageCannotHold",
                HEADING + "100234,5 \xe2\x82\xac each,1\r\n",
                Er_PARAM,
                " 7 : Parameter mismatch.",
                "line 2, column 2: \"5 \xe2\x82\xac each\" is no text that CP437 can hold",
                "6,20,5",
                {},
                "CP437"},
        Refusal{"BytesThatAreNoUtf8",
                HEADING + "100234,M\xfcller,1\r\n",
                Er_PARAM,
                " 7 : Parameter mismatch.",
                "line 2, column 2: \"M\xfcller\" is no text that CP437 can hold",
                "6,20,5",
                {},
                "CP437"},
        Refusal{"LineFeedInTextMode", HEADING + "100234,\"two\nlines\",1\r\n", Er_PARAM,
                " 7 : Parameter mismatch.",
                "line 2, column 2: a line feed or a byte 0x1A, which only binary mode keeps in a "
                "record"},
        Refusal{"QuotedValueNotClosed", HEADING + "100234,\"Bolts,1\r\n100235,Nuts,2\r\n", Er_PARAM,
                " 7 : Parameter mismatch.", "line 2, column 2: the quoted value is not closed"},
        Refusal{"TextAfterTheClosingQuote", HEADING + "100234,\"Bolts\" M6,1\r\n", Er_PARAM,
                " 7 : Parameter mismatch.",
                "line 2, column 2: a quoted value must be followed by a comma or the end of its "
                "line"},
        // Fields of 6, 20 and 5 bytes: each quoted, each byte a doubled quote, two commas.
        Refusal{"RowPastTheLongestARecordTakes",
                HEADING + quotes(6) + "," + quotes(20) + "," + quotes(6) + "\r\n", Er_RECLEN,
                " 6 : Record length is out of range.",
                "line 2, column 3: the row runs past 70 bytes, the most that a record of these "
                "fields takes"},
        // With a code page, a byte of a field may be a character of four bytes in UTF-8.
        Refusal{"RowPastTheLongestARecordTakesInTheCodePage",
                HEADING + std::string(133, 'x') + "\r\n",
                Er_RECLEN,
                " 6 : Record length is out of range.",
                "line 2, column 1: the row runs past 132 bytes, the most that a record of these "
                "fields takes",
                "6,20,5",
                {},
                "CP437"},
        Refusal{"HeadingOtherThanTheNames",
                "ITEM,NAME,QTY\r\n",
                Er_PARAM,
                " 7 : Parameter mismatch.",
                "line 1, column 2: the heading is \"NAME\", not \"TEXT\"",
                "6,20,5",
                {{"ITEM", "TEXT", "QTY"}, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// Refusals that come before the CSV is read: the name of the file to make, its field lengths,
// the code page, the CSV file itself.
TEST_F(DataCommandTest, ImportRefusesWhatASendCouldNotTake) {
    struct Case {
        std::string output;
        std::string fields;
        std::string encoding;
        ResultCode result;
        std::string cause;
    };
    const std::string csv = dir / "ITEMS.CSV";
    dir.write("ITEMS.CSV", HEADING);
    const Case cases[] = {
        {dir / "NINECHARS.DAT", "6,20,5", "", Er_FILENAME,
         dir / "NINECHARS.DAT" +
             ": no name a terminal takes (up to 8 characters, a dot and up to 3)"},
        {dir / "PROG.PD3", "6,20,5", "", Er_FILENAME,
         dir / "PROG.PD3" + ": a program file, whose records have no fields"},
        {dir / "ITEMS.DAT", "6,0,5", "", Er_FIELDLEN,
         "field lengths \"6,0,5\": \"0\" is out of range: a length is 1 to 254"},
        {dir / "ITEMS.DAT", "6 20", "", Er_OPTION,
         "field lengths \"6 20\": \"6 20\" holds more than a length: the lengths are parted by "
         "\",\" or \";\""},
        {dir / "ITEMS.DAT", "200,100", "", Er_RECLEN,
         "field lengths: 2 fields of 300 bytes: the lengths and their number add up to more "
         "than 255"},
        {dir / "ITEMS.DAT", "6,20,5", "NO-SUCH-PAGE", Er_OPTION,
         "no code page NO-SUCH-PAGE on this system"},
        {dir / "ITEMS.DAT", "6,20", "", Er_FIELDNUM, "3 names for 2 fields"},
    };
    const auto before = dir.snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output + " " + c.fields);
        front.log.clear();
        front.causes.clear();
        EXPECT_EQ(import_csv(csv, c.output, c.fields, {{"ITEM", "TEXT", "QTY"}}, c.encoding),
                  c.result);
        EXPECT_EQ(front.log.size(), 1U);
        EXPECT_THAT(front.causes, ElementsAre(c.cause));
        EXPECT_EQ(dir.snapshot(), before);
    }
    front.log.clear();
    front.causes.clear();
    EXPECT_EQ(import_csv(dir / "NONE.CSV", dir / "ITEMS.DAT", "6,20,5", {}, ""), Er_FILENOTFOUND);
    EXPECT_THAT(front.log, ElementsAre(" 1 : Designated file not found."));
    EXPECT_THAT(front.causes, ElementsAre("cannot open " + dir / "NONE.CSV"));

    // A folder is no CSV file either.
    front.log.clear();
    front.causes.clear();
    std::filesystem::create_directory(dir / "FOLDER.CSV");
    EXPECT_EQ(import_csv(dir / "FOLDER.CSV", dir / "ITEMS.DAT", "6,20,5", {}, ""), Er_FILENOTFOUND);
    EXPECT_THAT(front.log, ElementsAre(" 1 : Designated file not found."));
    EXPECT_THAT(front.causes, ElementsAre(dir / "FOLDER.CSV" + ": a folder, not a file"));
}

TEST_F(DataCommandTest, ImportMoreRecordsThanASendTakesIsRefused) {
    std::string csv;
    for (int i = 0; i <= 32767; ++i) {
        csv += "1\r\n";
    }
    EXPECT_EQ(import(csv, "1", {{}, false}), Er_RECORDS);
    EXPECT_EQ(front.causes.back(), dir / "ITEMS.CSV" + " line 32768: more than 32767 records");
    // The 32767 rows before the surplus one were valid, and still no data file may be left behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "ITEMS.DAT"));
}

// As a receive stores it: each record at its length and CR LF, in either mode, and the
// description that a send reads; an older file of the name is replaced.
TEST_F(DataCommandTest, ImportStoresTheRecordsAndTheirDescription) {
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        options.files.binary = binary;
        dir.write("ITEMS.DAT", "older\r\n");
        ASSERT_EQ(import(STOCK_CSV), Er_NOERROR);
        EXPECT_THAT(front.log, IsEmpty());
        EXPECT_EQ(dir.read("ITEMS.DAT"), STOCK);
        const std::string description = dir.read("ITEMS.FLD");
        EXPECT_THAT(description, ::testing::HasSubstr("file\tITEMS.DAT\r\n"));
        EXPECT_THAT(description,
                    ::testing::HasSubstr("size\t66\r\nrecords\t2\r\nfields\t6 20 5\r\n"));
    }
}

TEST_F(DataCommandTest, ImportTakesTheUtf8OfASpreadsheetIntoTheCodePage) {
    // The byte order mark first, LF line ends, the last line without its end.
    ASSERT_EQ(import("\xef\xbb\xbfITEM,TEXT,QTY\n100234,M\xc3\xbcller,1\n100235,\xc2\xbd Zoll,2",
                     "6,20,5", {}, "CP437"),
              Er_NOERROR);
    // Lengths count bytes of the code page, not of the UTF-8. The u with its umlaut takes two
    // bytes in the CSV and the single byte 0x81 in CP437, so the 6 bytes of the name are followed
    // by 14 blanks. If the byte order mark were not skipped, it would become part of the first
    // heading; the last row counts although no line end follows it.
    EXPECT_EQ(dir.read("ITEMS.DAT"),
              "100234M\x81ller              1    \r\n"
              "100235\xab Zoll              2    \r\n");
}

// The longest row that a record can take is taken; so is a heading longer than any record, its
// names being no values of the fields.
TEST_F(DataCommandTest, ImportTakesTheLongestRowsThatTheFieldsAllow) {
    ASSERT_EQ(import(HEADING + quotes(6) + "," + quotes(20) + "," + quotes(5) + "\r\n"),
              Er_NOERROR);
    EXPECT_EQ(dir.read("ITEMS.DAT"), std::string(31, '"') + "\r\n");

    ASSERT_EQ(import("QUANTITY," + std::string(255, 'N') + "\r\n5,x\r\n", "1,1"), Er_NOERROR);
    EXPECT_EQ(dir.read("ITEMS.DAT"), "5x\r\n");
}

TEST_F(DataCommandTest, ImportWithoutAHeadingTakesTheFirstRowAsARecord) {
    // The second option says whether the first row is a heading. With false, that row is stored,
    // and its short values are filled with blanks on the right up to 20 and 5 bytes.
    ASSERT_EQ(import("100234,Bolts,1\r\n", "6,20,5", {{}, false}), Er_NOERROR);
    EXPECT_EQ(dir.read("ITEMS.DAT"), "100234Bolts               1    \r\n");
}

class LoadTest : public DataCommandTest {
  protected:
    ResultCode load(const std::string& name, std::optional<std::string> fields = std::nullopt) {
        return reported(load_data_file(options, dir / name, fields, table));
    }
    std::vector<std::string> values(std::size_t record) const {
        std::vector<std::string> fields;
        for (int i = 0; i < table.layout.field_count; ++i) {
            fields.emplace_back(table.field(record, i));
        }
        return fields;
    }
    ResultCode exported(const DataTable& from, const ExportOptions& how,
                        const std::string& encoding, const std::string& path) {
        return reported(export_file(options, from, how, encoding, path));
    }

    DataTable table;
};

TEST_F(LoadTest, FieldsComeFromTheFldAsForASend) {
    dir.write("STOCK.DAT", STOCK);
    dir.write("STOCK.FLD", "file STOCK.DAT\r\nfields 6 20 5\r\n");
    ASSERT_EQ(load("STOCK.DAT"), Er_NOERROR);
    // The description has answered for the lengths, so the user must not be asked.
    EXPECT_EQ(front.field_questions, 0);
    ASSERT_EQ(table.records.size(), 2U);
    EXPECT_THAT(values(1), ElementsAre("100235", "Nuts, \"hex\" M6      ", "01200"));
}

TEST_F(LoadTest, GivenFieldsReplaceTheFldAndMissingOnesAreAskedFor) {
    dir.write("STOCK.DAT", STOCK);
    // This description is valid for the records too, as one field of 31 bytes. Two values in the
    // result therefore prove that the given 26,5 was used and not the file.
    dir.write("STOCK.FLD", "fields 31\r\n");
    ASSERT_EQ(load("STOCK.DAT", "26,5"), Er_NOERROR);
    EXPECT_THAT(values(0), ElementsAre("100234Bolts M6 x 20       ", "00250"));

    // OTHER.DAT has no description and no lengths are given, which leaves the question. The answer
    // 6,25 again adds up to 31 but splits the record elsewhere, so the values show that it was
    // used.
    dir.write("OTHER.DAT", STOCK);
    front.field_text = "6,25";
    ASSERT_EQ(load("OTHER.DAT"), Er_NOERROR);
    EXPECT_EQ(front.field_questions, 1);
    EXPECT_THAT(values(0), ElementsAre("100234", "Bolts M6 x 20       00250"));

    // No text stands for a user who dismisses the question. The command returns Er_CANCEL and
    // writes no result line, since the user knows already.
    front.field_text = std::nullopt;
    EXPECT_EQ(load("OTHER.DAT"), Er_CANCEL);
    EXPECT_THAT(front.log, IsEmpty());
}

// As a send reads them: a short line filled with blanks, a long one cut, and in binary mode a
// record that runs past its length refused with the number of the record.
TEST_F(LoadTest, RecordsAreReadInTheFilesMode) {
    dir.write("SHORT.DAT", "abc\r\nabcdefgh\r\nlast");
    ASSERT_EQ(load("SHORT.DAT", "5"), Er_NOERROR);
    EXPECT_THAT(table.records, ElementsAre("abc  ", "abcde", "last "));

    options.files.binary = true;
    dir.write("BIN.DAT", "a\r\nb\r\ncdef\r\n");
    EXPECT_EQ(load("BIN.DAT", "4"), Er_NOERROR);
    EXPECT_THAT(table.records, ElementsAre("a\r\nb", "cdef"));
    dir.write("BIN.DAT", "ab\r\ncd\r\nefg\r\n");
    EXPECT_EQ(load("BIN.DAT", "2"), Er_RECLEN);
    EXPECT_THAT(front.log, ElementsAre(" 6 : Record length is out of range."));
    EXPECT_THAT(front.causes,
                ElementsAre(dir / "BIN.DAT" + ", record 3: more than its 2 bytes before CR LF"));
}

TEST_F(LoadTest, FailuresTellTheirCause) {
    struct Case {
        std::string name;
        ResultCode result;
        std::string line;
        std::string cause;
    };
    dir.write("STOCK.DAT", STOCK);
    // The description exists but its section is for another file. That is an error with its own
    // cause and not a reason to ask for the lengths, which the check of field_questions at the end
    // confirms.
    dir.write("STOCK.FLD", "file OTHER.DAT\r\nfields 6 20 5\r\n");
    dir.write("PROG.PD3", "10 REM\r\n");
    const Case cases[] = {
        {"NONE.DAT", Er_FILENOTFOUND, " 1 : Designated file not found.",
         "cannot open " + dir / "NONE.DAT"},
        {"STOCK.DAT", Er_NOFIELDLEN, " 8 : Field length not found.",
         dir / "STOCK.FLD" + ": no section for STOCK.DAT: its FILE lines name other files"},
        {"PROG.PD3", Er_FILENAME, " 2 : File name entered in wrong format.",
         dir / "PROG.PD3" + ": a program file, whose records have no fields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        front.log.clear();
        front.causes.clear();
        EXPECT_EQ(load(c.name), c.result);
        EXPECT_THAT(front.log, ElementsAre(c.line));
        EXPECT_THAT(front.causes, ElementsAre(c.cause));
    }
    EXPECT_EQ(front.field_questions, 0);
}

TEST_F(LoadTest, ExportWritesTheWholeFileOrNothing) {
    dir.write("STOCK.DAT", STOCK);
    ASSERT_EQ(load("STOCK.DAT", "6,20,5"), Er_NOERROR);
    ASSERT_EQ(exported(table, {}, "", dir / "STOCK.CSV"), Er_NOERROR);
    EXPECT_EQ(dir.read("STOCK.CSV"), STOCK_CSV);

    const auto before = dir.snapshot();
    EXPECT_EQ(exported(table, {ExportFormat::csv, {"ITEM", "TEXT"}}, "", dir / "TWO.CSV"),
              Er_FIELDNUM);
    EXPECT_EQ(front.causes.back(), "2 names for 3 fields");
    EXPECT_EQ(exported(table, {}, "", dir / "missing/STOCK.CSV"), Er_PATH);
    EXPECT_EQ(front.causes.back(), dir / "missing/" + ": no such file or directory");
    EXPECT_EQ(dir.snapshot(), before);
}

}  // namespace
