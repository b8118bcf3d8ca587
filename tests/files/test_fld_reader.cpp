#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/cause.h"
#include "files/fld_reader.h"
#include "files_fixture.h"

namespace {

std::vector<std::uint16_t> lengths(const FieldLayout& layout) {
    return {layout.field_len, layout.field_len + layout.field_count};
}

// A count of 0 gives an empty text. Callers put the separator into the item: repeated(" 15", 16)
// begins with a blank and can follow "FIELDS" directly.
std::string repeated(const std::string& item, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += item;
    }
    return text;
}

// One description and what must come of it. The lengths are compared only when the result is
// Er_NOERROR, so the refused rows leave them empty; fld is unused when fld_name is null.
struct FldCase {
    const char* name;
    const char* data_name;  // the data file, as the user names it
    const char* fld_name;   // nullptr: no description beside it
    std::string fld;
    ResultCode result;
    std::vector<std::uint16_t> lengths;
    bool asked;  // the dialog was shown (it answers "7")
};

class FldReaderTest : public FilesFixture, public ::testing::WithParamInterface<FldCase> {};

TEST_P(FldReaderTest, PreparesTheLayout) {
    const FldCase& c = GetParam();
    dir.write(c.data_name, "data\r\n");
    if (c.fld_name != nullptr) {
        dir.write(c.fld_name, c.fld);
    }
    front.field_text = "7";
    ASSERT_EQ(choose(c.data_name), Er_NOERROR);

    EXPECT_EQ(prepare_layout(ctx), c.result);
    EXPECT_EQ(front.field_questions, c.asked ? 1 : 0);
    if (c.result == Er_NOERROR) {
        EXPECT_EQ(lengths(transfer.layout), c.lengths);
    }
}

// For DATA.TXT the first section is passed over and the second gives 8 and 9. For X.TXT neither
// section fits, which ends in Er_NOFIELDLEN although field lines are present.
const std::string other_then_own = "FILE OTHER.DAT\r\nFIELDS 5\r\nFILE DATA.TXT\r\nFIELDS 8 9\r\n";

// Limits worth keeping in mind: a field line must be closed by a line end, a single comma ahead of
// the first length is tolerated, but a doubled or a trailing comma is not. Lengths run from 1 to
// 254, and seventeen of them are one too many. The last two rows have the same sum, 16 * 15 = 15 *
// 16 = 240, yet only the one with sixteen fields gives Er_RECLEN, so the sum alone does not
// decide.
INSTANTIATE_TEST_SUITE_P(
    Files, FldReaderTest,
    ::testing::Values(
        FldCase{"fields_only",
                "DATA.TXT",
                "DATA.FLD",
                "FIELDS 10 20 30\r\n",
                Er_NOERROR,
                {10, 20, 30},
                false},
        FldCase{"own_section", "DATA.TXT", "DATA.FLD", other_then_own, Er_NOERROR, {8, 9}, false},
        FldCase{"no_own_section", "X.TXT", "X.FLD", other_then_own, Er_NOFIELDLEN, {}, false},
        FldCase{"second_file_line",
                "DATA.TXT",
                "DATA.FLD",
                "FILE DATA.TXT\r\nFILE DATA.TXT\r\nFIELDS 4\r\n",
                Er_NOFIELDLEN,
                {},
                false},
        FldCase{"last_line_without_newline",
                "DATA.TXT",
                "DATA.FLD",
                "FIELDS 10 20",
                Er_NOFIELDLEN,
                {},
                false},
        FldCase{"comma_before_first",
                "DATA.TXT",
                "DATA.FLD",
                "FIELDS ,10, 20\r\n",
                Er_NOERROR,
                {10, 20},
                false},
        FldCase{
            "two_commas", "DATA.TXT", "DATA.FLD", "FIELDS 10,,20\r\n", Er_NOFIELDLEN, {}, false},
        FldCase{"comma_last", "DATA.TXT", "DATA.FLD", "FIELDS 10,\r\n", Er_NOFIELDLEN, {}, false},
        FldCase{"length_255", "DATA.TXT", "DATA.FLD", "FIELDS 255\r\n", Er_NOFIELDLEN, {}, false},
        FldCase{"length_0", "DATA.TXT", "DATA.FLD", "FIELDS 0\r\n", Er_NOFIELDLEN, {}, false},
        FldCase{"letter_after_digits",
                "DATA.TXT",
                "DATA.FLD",
                "FIELDS 10a\r\n",
                Er_NOFIELDLEN,
                {},
                false},
        FldCase{"seventeen_lengths",
                "DATA.TXT",
                "DATA.FLD",
                "FIELDS" + repeated(" 1", 17) + "\r\n",
                Er_NOFIELDLEN,
                {},
                false},
        FldCase{"comments_case_and_prefix",
                "DATA.TXT",
                "DATA.FLD",
                "* made by hand\r\n\r\n \t\r\nsize 12\r\n\tfield\t012*twelve\r\nFIELDS 99\r\n",
                Er_NOERROR,
                {12},
                false},
        FldCase{"keyword_prefix",
                "DATA.TXT",
                "DATA.FLD",
                "fields10,20\r\n",
                Er_NOERROR,
                {10, 20},
                false},
        FldCase{"file_line_ignores_case",
                "data.txt",
                "DATA.FLD",
                "FILE OTHER\r\nFIELDS 1\r\nfile\tData.Txt  * mine\r\n* note\r\nFIELD 4\r\n",
                Er_NOERROR,
                {4},
                false},
        FldCase{"file_line_names_longer_name",
                "DATA.TXT",
                "DATA.FLD",
                "FILE DATA.TXTX\r\nFIELDS 4\r\n",
                Er_NOFIELDLEN,
                {},
                false},
        FldCase{
            "fld_in_small_letters", "DATA.TXT", "data.fld", "FIELDS 3\r\n", Er_NOERROR, {3}, false},
        FldCase{
            "fld_in_mixed_case", "DATA.TXT", "Data.Fld", "FIELDS 3\r\n", Er_NOERROR, {3}, false},
        FldCase{"keyword_alone", "DATA.TXT", "DATA.FLD", "FIELDS\r\n", Er_NOERROR, {7}, true},
        FldCase{"no_fld", "DATA.TXT", nullptr, "", Er_NOERROR, {7}, true},
        // The data file itself holds a field line, yet it is no description of itself.
        FldCase{
            "data_file_named_fld", "DATA.FLD", "DATA.FLD", "FIELDS 3\r\n", Er_NOERROR, {7}, true},
        FldCase{"sixteen_of_15",
                "DATA.TXT",
                "DATA.FLD",
                "FIELDS" + repeated(" 15", 16) + "\r\n",
                Er_RECLEN,
                {},
                false},
        FldCase{"fifteen_of_16", "DATA.TXT", "DATA.FLD", "FIELDS" + repeated(" 16", 15) + "\r\n",
                Er_NOERROR, std::vector<std::uint16_t>(15, 16), false}),
    [](const ::testing::TestParamInfo<FldCase>& info) { return std::string(info.param.name); });

TEST_F(FilesFixture, RecordLengthOfDataFileIsTheSum) {
    dir.write("DATA.TXT", "");
    dir.write("DATA.FLD", "FIELDS" + repeated(" 16", 15) + "\r\n");
    ASSERT_EQ(choose("DATA.TXT"), Er_NOERROR);
    ASSERT_EQ(prepare_layout(ctx), Er_NOERROR);
    EXPECT_EQ(transfer.layout.field_total, 240);
    EXPECT_EQ(transfer.layout.record_len, 240);
}

// Needs a file system that tells letter case apart, as otherwise the three descriptions would be
// one file. The name is typed in small letters, and the capitalised .FLD must still be the one
// found.
TEST_F(FilesFixture, ExactlyCapitalisedFldWinsOverOtherCases) {
    dir.write("DATA.TXT", "");
    dir.write("data.fld", "FIELDS 1\r\n");
    dir.write("DATA.FLD", "FIELDS 2\r\n");
    dir.write("Data.Fld", "FIELDS 3\r\n");
    ASSERT_EQ(choose("data.txt"), Er_NOERROR);
    EXPECT_EQ(find_fld_beside(transfer.paths), dir / "DATA.FLD");
}

TEST_F(FilesFixture, MissingDataFileSkipsTheDescription) {
    dir.write("DATA.FLD", "FIELDS 3\r\n");
    front.field_text = "5";
    ASSERT_EQ(choose("DATA.TXT"), Er_NOERROR);
    EXPECT_EQ(prepare_layout(ctx), Er_NOERROR);
    EXPECT_EQ(front.field_questions, 1);
    EXPECT_EQ(lengths(transfer.layout), std::vector<std::uint16_t>{5});
}

TEST_F(FilesFixture, ProgramFilesNeverReadADescription) {
    const std::pair<const char*, std::uint16_t> cases[] = {
        {"PROG.PD3", 128}, {"PROG.EX3", 130}, {"prog.fn3", 130}};
    for (const auto& [name, record_len] : cases) {
        SCOPED_TRACE(name);
        fresh_context();
        dir.write(name, "");
        dir.write("PROG.FLD", "FIELDS 999\r\n");
        ASSERT_EQ(choose(name), Er_NOERROR);
        EXPECT_EQ(prepare_layout(ctx), Er_NOERROR);
        EXPECT_EQ(transfer.layout.record_len, record_len);
        EXPECT_EQ(transfer.layout.field_count, 0);
    }
    EXPECT_EQ(front.field_questions, 0);
}

TEST_F(FilesFixture, NoNameNoPreparation) {
    ASSERT_EQ(choose(""), Er_NOERROR);
    EXPECT_EQ(prepare_layout(ctx), Er_NOERROR);
    EXPECT_EQ(front.field_questions, 0);
}

// One answer to the dialog; an absent text stands for cancelling it.
struct DialogCase {
    std::optional<std::string> text;
    ResultCode result;
    std::vector<std::uint16_t> lengths;
    std::string cause = {};  // of a refused text: the item that broke the rule, and the rule
};

TEST_F(FilesFixture, FieldLengthDialogSyntax) {
    const std::string more_than_16 = repeated("1,", 16) + "1";
    const DialogCase cases[] = {
        {"10;20,30", Er_NOERROR, {10, 20, 30}},
        {"010", Er_NOERROR, {10}},
        {"10 20",
         Er_OPTION,
         {},
         "\"10 20\" holds more than a length: the lengths are parted by \",\" or \";\""},
        {"", Er_OPTION, {}, "no length given"},
        {" 10", Er_OPTION, {}, "\" 10\" is not a length (1 to 254)"},
        {"6,x,4", Er_OPTION, {}, "\"x\" is not a length (1 to 254)"},
        {"10,,20", Er_OPTION, {}, "an empty item where a length must stand"},
        {"10;", Er_OPTION, {}, "an empty item where a length must stand"},
        {"0", Er_FIELDLEN, {}, "\"0\" is out of range: a length is 1 to 254"},
        {"255", Er_FIELDLEN, {}, "\"255\" is out of range: a length is 1 to 254"},
        {"254", Er_NOERROR, {254}},
        {more_than_16, Er_FIELDNUM, {}, "more than 16 lengths"},
        // Only the first 126 characters reach the dialog's buffer.
        {std::string(125, '0') + "1X", Er_NOERROR, {1}},
        {std::nullopt, Er_CANCEL, {}},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.text.value_or("(cancel)"));
        fresh_context();
        front.field_text = c.text;
        EXPECT_EQ(ask_field_lengths(ctx), c.result);
        if (c.result == Er_NOERROR) {
            EXPECT_EQ(lengths(transfer.layout), c.lengths);
        }
        const std::vector<Cause> noted = ctx.causes.take(true);
        if (c.cause.empty()) {
            EXPECT_TRUE(noted.empty());
        } else {
            ASSERT_EQ(noted.size(), 1u);
            EXPECT_EQ(noted[0].what, "field lengths \"" + *c.text + '"');
            EXPECT_EQ(noted[0].cause, c.cause);
        }
    }
}

struct FldFailureCase {
    const char* data_name;
    const char* fld_name;
    std::string fld;
    std::string cause;  // after the .FLD's path
};

// A description that yields no lengths is named with the first line that failed, or with what
// the end of the file left missing.
TEST_F(FilesFixture, FldWithoutLengthsSaysWhichLineFailedOrWhatWasMissing) {
    const FldFailureCase cases[] = {
        {"DATA.TXT", "DATA.FLD", "* only a comment\r\n", "no field line in it"},
        {"X.TXT", "X.FLD", other_then_own, "no section for X.TXT: its FILE lines name other files"},
        {"DATA.TXT", "DATA.FLD", "FILE DATA.TXT\r\n* nothing yet\r\n",
         "the section of DATA.TXT ends without a field line"},
        {"DATA.TXT", "DATA.FLD", "FILE DATA.TXT\r\nFILE DATA.TXT\r\nFIELDS 4\r\n",
         "line 2 begins another section before the field line of DATA.TXT"},
        {"DATA.TXT", "DATA.FLD", "* lengths\r\nFIELDS 10,,20\r\nFIELDS 4\r\n",
         "line 2 is no list of field lengths (1 to 254 each, at most 16): \"FIELDS 10,,20\""},
        {"DATA.TXT", "DATA.FLD", "FIELDS 10 20",
         "line 1 is no list of field lengths (1 to 254 each, at most 16): \"FIELDS 10 20\""},
    };
    for (const FldFailureCase& c : cases) {
        SCOPED_TRACE(c.fld);
        fresh_context();
        dir.write(c.data_name, "data\r\n");
        dir.write(c.fld_name, c.fld);
        ASSERT_EQ(choose(c.data_name), Er_NOERROR);

        EXPECT_EQ(read_fld(ctx), Er_NOFIELDLEN);

        const std::vector<Cause> noted = ctx.causes.take(true);
        ASSERT_EQ(noted.size(), 1u);
        EXPECT_EQ(noted[0].what, dir / c.fld_name);
        EXPECT_EQ(noted[0].cause, c.cause);
    }
}

}  // namespace
