/*
 * Checks the reader and writer of sectioned key=value files, mostly on texts held in memory. A
 * text is parsed into a Profile, which is then queried or changed and turned back into bytes.
 * Reading is forgiving and falls back to the caller's default, while writing must keep everything
 * it was not asked to change, down to line ends and blank lines.
 */
#include "settings/profile_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// No test file holds this number, so getting it back proves that the default was used.
constexpr std::int32_t missing = -777;

std::int32_t int_of(std::string_view file, std::string_view section = "S",
                    std::string_view key = "k") {
    return profile_get_int(profile_parse(file), section, key, missing);
}

std::string text_of(std::string_view file, std::string_view section = "S",
                    std::string_view key = "k") {
    return profile_get_string(profile_parse(file), section, key, "<default>", 19);
}

TEST(ProfileRead, TheDefaultWhenFileSectionOrKeyIsMissing) {
    EXPECT_EQ(int_of(""), missing);
    EXPECT_EQ(int_of("[T]\nk=1\n"), missing);
    EXPECT_EQ(int_of("[S]\nother=1\n"), missing);
    EXPECT_EQ(int_of("k=1\n[S]\n"), missing);  // a key before any section belongs to none
    EXPECT_EQ(profile_get_int(profile_load("no/such/folder/ostrel.ini"), "S", "k", missing),
              missing);
    // A key with nothing after its equals sign is present, so it gives an empty text and not the
    // default.
    EXPECT_EQ(text_of("[S]\nother=1\n"), "<default>");
    EXPECT_EQ(text_of("[S]\nk=\n"), "");
}

TEST(ProfileRead, FindsSectionsAndKeysWhateverTheirCaseAndBlanks) {
    struct Case {
        const char* file;
        const char* expected;
    };
    // The first of two equal keys wins, and a later section of the same name is searched when the
    // first lacks the key. A header without its closing bracket opens no section, which leaves the
    // key below it without one.
    const Case cases[] = {
        {"[settings]\ncomparam=com2\n", "com2"},
        {"[SETTINGS]\nCOMPARAM=com2\n", "com2"},
        {"  [ Settings ]  \n  ComParam  =  com2 9600  \n", "com2 9600"},
        {"[Settings]\r\nComParam=com2\r\n", "com2"},
        {"[Settings]\n; ComParam=commented\nComParam=com2\n", "com2"},
        {"[Settings]\nComParam=com2\nComParam=second\n", "com2"},
        {"[Settings]\nother=1\n[Windows]\nx=1\n[Settings]\nComParam=com2\n", "com2"},
        {"[Settings\nComParam=com2\n", "<default>"},
        {"[Settings]\nComParam\n", "<default>"},
        {"[Settings]\n=com2\n", "<default>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(text_of(c.file, "Settings", "ComParam"), c.expected);
    }
}

TEST(ProfileRead, TextIsCutToItsLimitButTheDefaultIsNot) {
    EXPECT_EQ(text_of("[S]\nk=com1:19200,n,8,0001234\n"), "com1:19200,n,8,0001");
    EXPECT_EQ(profile_get_string(Profile{}, "S", "k", "a default longer than the limit", 4),
              "a default longer than the limit");
}

// Whatever the file holds, reading it never fails, the keys that can be read are, and a save
// gives back every byte it did not change.
TEST(ProfileRead, SurvivesGarbage) {
    std::string all_bytes;
    for (int b = 0; b < 256; ++b) {
        all_bytes += static_cast<char>(b);
    }
    // The fourth text needs its length of 9, since a plain C string would end at the first zero
    // byte. Its [S] and k= stand in the middle of a line and must not hide the real key.
    const std::string garbage[] = {
        all_bytes,
        std::string(100 * 1024, 'x'),
        "[" + std::string(100 * 1024, '[') + "]=]=",
        std::string("\0\0[S]\0k=\0", 9),
        "\r\r\r\n\n=\n[\n]\n;\n",
    };
    for (const std::string& junk : garbage) {
        SCOPED_TRACE(junk.substr(0, 20));
        // The line feed after the junk ends its last line, so that [S] starts one of its own. The
        // file has no final line end, and none may be added.
        std::string file = junk + "\n[S]\nk=7\n[T]\nlong=" + std::string(100 * 1024, '9');
        Profile profile = profile_parse(file);
        EXPECT_EQ(profile_get_int(profile, "S", "k", missing), 7);
        EXPECT_EQ(profile_get_string(profile, "T", "long", "", 19), std::string(19, '9'));
        EXPECT_EQ(profile_bytes(profile), file);
    }
}

TEST(ProfileWrite, ChangesOnlyWhatItWrites) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;  // once k=v is written into section S
    };
    // A new key goes after the last key of its section, ahead of trailing comments and blank
    // lines. A rewritten line keeps the spelling of its key but loses its blanks and everything
    // after the equals sign, here also "; x". Added lines use the file's own line ends, or CR LF
    // in an empty file. An unfinished last line is completed when a key is added below it, but
    // stays unfinished when it is itself rewritten.
    const Case cases[] = {
        {"a new file", "", "[S]\r\nk=v\r\n"},
        {"in place", "; c\n[S]\na=1\nk=old\nb=2\n", "; c\n[S]\na=1\nk=v\nb=2\n"},
        {"the user's spelling of the key", "[s]\n K = old ; x\n", "[s]\nK=v\n"},
        {"same value untouched", "[S]\n  k =  v \n", "[S]\n  k =  v \n"},
        {"at the end of its section", "[S]\na=1\n; next\n\n[T]\nb=2\n",
         "[S]\na=1\nk=v\n; next\n\n[T]\nb=2\n"},
        {"into the first of two sections", "[S]\na=1\n[S]\nb=2\n", "[S]\na=1\nk=v\n[S]\nb=2\n"},
        {"into an empty section", "[T]\n[S]\n[U]\n", "[T]\n[S]\nk=v\n[U]\n"},
        {"a new section at the end", "[T]\nb=2\n", "[T]\nb=2\n\n[S]\nk=v\n"},
        {"no second blank line", "[T]\nb=2\n\n", "[T]\nb=2\n\n[S]\nk=v\n"},
        {"CR LF kept", "[S]\r\na=1\r\n", "[S]\r\na=1\r\nk=v\r\n"},
        {"CR LF in place", "[S]\r\nk=1\r\n", "[S]\r\nk=v\r\n"},
        {"no final line end", "[S]\na=1", "[S]\na=1\nk=v\n"},
        {"no final CR LF", "[S]\r\na=1", "[S]\r\na=1\r\nk=v\r\n"},
        {"last line rewritten", "[S]\nk=1", "[S]\nk=v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile profile = profile_parse(c.before);
        ASSERT_TRUE(profile_set_string(profile, "S", "k", "v"));
        EXPECT_EQ(profile_bytes(profile), c.after);
    }
}

// Written as it is, the first value would add a section and a key of its own. A refusal leaves the
// profile untouched, whether the key exists, like k, or would be new, like j.
TEST(ProfileWrite, RefusesAValueThatWouldStartANewLine) {
    Profile profile = profile_parse("[S]\nk=1\n");
    EXPECT_FALSE(profile_set_string(profile, "S", "k", "2\n[Other]\nkey=3"));
    EXPECT_FALSE(profile_set_string(profile, "S", "j", "2\r"));
    EXPECT_EQ(profile_bytes(profile), "[S]\nk=1\n");
}

}  // namespace
