#include <gtest/gtest.h>

#include <set>
#include <string>

#include "files/files_context.h"
#include "files/names.h"
#include "files/transfer_files.h"

namespace {

struct NameCase {
    const char* path;
    ResultCode result;
    const char* fname;  // as left after the check, capitals included
    const char* ext;
    std::uint16_t kind;
};

// A name holds up to eight characters and an extension up to three after its dot: "abcdefgh"
// passes, a ninth letter does not. A blank is accepted only at the end of the name, and "-" only
// after the first character. The split is made at the last dot, so "A.B.C" leaves "A.B" as the
// name, whose dot is then refused.
const NameCase name_cases[] = {
    {"report.dat", Er_NOERROR, "REPORT", ".DAT", KIND_DATA},
    {"A-1", Er_NOERROR, "A-1", "", KIND_DATA},
    {"-A", Er_FILENAME, "-A", "", KIND_DATA},
    {"AB CD", Er_FILENAME, "AB CD", "", KIND_DATA},
    {"ABC ", Er_NOERROR, "ABC ", "", KIND_DATA},
    {"NAME.TOOLONG", Er_FILENAME, "NAME", ".TOOLONG", KIND_DATA},
    {"A{B}", Er_FILENAME, "A{B}", "", KIND_DATA},
    {"A|B", Er_NOERROR, "A|B", "", KIND_DATA},
    {"abcdefgh", Er_NOERROR, "ABCDEFGH", "", KIND_DATA},
    {"ABCDEFGHI", Er_FILENAME, "ABCDEFGHI", "", KIND_DATA},
    {"X.abc", Er_NOERROR, "X", ".ABC", KIND_DATA},
    {"X.ABCD", Er_FILENAME, "X", ".ABCD", KIND_DATA},
    {"X.", Er_NOERROR, "X", ".", KIND_DATA},
    {"X.A B", Er_FILENAME, "X", ".A B", KIND_DATA},
    {" AB", Er_FILENAME, " AB", "", KIND_DATA},
    {"A\x80", Er_FILENAME, "A\x80", "", KIND_DATA},
    {"A.B.C", Er_FILENAME, "A.B", ".C", KIND_DATA},
    // Letters before the broken rule stay capitalised.
    {"abc{d", Er_FILENAME, "ABC{d", "", KIND_DATA},
    {"X.pd3", Er_NOERROR, "X", ".PD3", KIND_PD3},
    {"X.Ex3", Er_NOERROR, "X", ".EX3", KIND_EX3},
    {"X.FN3", Er_NOERROR, "X", ".FN3", KIND_FN3},
    {"X.DAT", Er_NOERROR, "X", ".DAT", KIND_DATA},
    {"X", Er_NOERROR, "X", "", KIND_DATA},
};

TEST(NamesTest, NameRulesAndKinds) {
    for (const NameCase& c : name_cases) {
        SCOPED_TRACE(c.path);
        FilesContext ctx;
        EXPECT_EQ(split_fname(ctx, c.path), c.result);
        EXPECT_EQ(ctx.transfer.has_fname, 1);
        EXPECT_EQ(ctx.transfer.paths.fname, c.fname);
        EXPECT_EQ(ctx.transfer.paths.ext, c.ext);
        EXPECT_EQ(ctx.transfer.file_kind, c.kind);
        EXPECT_EQ(ctx.transfer.given_path, c.path);
    }
}

TEST(NamesTest, PathWithoutNameIsNotChecked) {
    FilesContext ctx;
    ctx.transfer.file_kind = KIND_EX3;
    for (const char* path : {"C:\\DATA\\", "data/", "C:"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(split_fname(ctx, path), Er_NOERROR);
        EXPECT_EQ(ctx.transfer.has_fname, 0);
        EXPECT_EQ(ctx.transfer.file_kind, KIND_EX3);
    }
}

TEST(NamesTest, SplitKeepsDriveAndDirectoryAsGiven) {
    struct SplitCase {
        const char* path;
        TransferPaths parts;
    };
    const SplitCase cases[] = {
        {"C:\\dir\\sub/report.dat", {"C:", "\\dir\\sub/", "report", ".dat"}},
        {"A:B", {"A:", "", "B", ""}},
        {"/tmp/x.y/name", {"", "/tmp/x.y/", "name", ""}},
        {"/srv/.hidden", {"", "/srv/", "", ".hidden"}},
        {"a.b.c", {"", "", "a.b", ".c"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.path);
        const TransferPaths parts = split_path(c.path);
        EXPECT_EQ(parts.drive, c.parts.drive);
        EXPECT_EQ(parts.dir, c.parts.dir);
        EXPECT_EQ(parts.fname, c.parts.fname);
        EXPECT_EQ(parts.ext, c.parts.ext);
        EXPECT_EQ(parts.joined(), c.path);
    }
}

TEST(NamesTest, SplitCutsEachPartTo255) {
    const std::string long_dir = "/" + std::string(300, 'd') + "/";
    const TransferPaths parts =
        split_path(long_dir + std::string(300, 'n') + "." + std::string(300, 'e'));
    EXPECT_EQ(parts.dir.size(), 255u);
    EXPECT_EQ(parts.fname.size(), 255u);
    EXPECT_EQ(parts.ext.size(), 255u);
    EXPECT_EQ(parts.ext[0], '.');
}

TEST(NamesTest, ExtensionMustBeginWithDot) {
    std::string fname = "A";
    std::string ext = "B";
    EXPECT_EQ(chk_fname(fname, ext), Er_FILENAME);
}

TEST(NameCharsTest, ClassesAsTabled) {
    struct ClassRow {
        std::uint8_t value;
        std::string characters;
    };
    const ClassRow rows[] = {
        {3, "!#$%&'()0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`|~"},
        {7, "abcdefghijklmnopqrstuvwxyz"},
        {1, "- "},
        {0, "\"*+,./:;<=>?[\\]{}"},
    };
    std::set<char> seen;
    for (const ClassRow& row : rows) {
        for (const char c : row.characters) {
            SCOPED_TRACE(std::string(1, c));
            // The table starts at the blank, 0x20: "A" is 0x41 and so stands at index 33.
            EXPECT_EQ(fname_chars[c - 0x20], row.value);
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), 95u);  // every character from 0x20 to 0x7E is in one row
}

// Small letters are not recognised here, so the extension must be capitalised first. split_fname()
// sees to that, which is why "X.pd3" becomes KIND_PD3 above.
TEST(KindOfExtTest, ComparesExactly) {
    EXPECT_EQ(kind_of_ext(".PD3"), KIND_PD3);
    EXPECT_EQ(kind_of_ext(".EX3"), KIND_EX3);
    EXPECT_EQ(kind_of_ext(".FN3"), KIND_FN3);
    EXPECT_EQ(kind_of_ext(".pd3"), KIND_DATA);
    EXPECT_EQ(kind_of_ext(""), KIND_DATA);
}

}  // namespace
