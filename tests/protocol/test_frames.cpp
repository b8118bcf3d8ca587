/*
 * Checks the building blocks of the texts on the line: control sequences, padded names, numbers,
 * field length codes, the BCC and the text lengths. The writers return the position after their
 * last byte, so that calls can be chained, and the number writers return nullptr for a value they
 * refuse. The readers take a fixed number of characters and give -1 for what they cannot read.
 * Marker bytes around the output show whether a writer went too far.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "protocol/frames.h"

namespace {

// No length goes along: get_serial_no takes five characters and get_ddigits two, so each literal
// must have at least that many.
const std::uint8_t* bytes_of(const char* text) {
    return reinterpret_cast<const std::uint8_t*>(text);
}

// The end is exclusive, which fits the pointer that the writers return.
std::string text_of(const std::uint8_t* from, const std::uint8_t* to) {
    return {reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from)};
}

// A buffer full of a marker, so that a writer that must write nothing can be caught.
struct Canvas {
    std::uint8_t bytes[16];
    Canvas() { std::memset(bytes, 'x', sizeof bytes); }
    bool untouched() const {
        for (std::uint8_t b : bytes) {
            if (b != 'x') {
                return false;
            }
        }
        return true;
    }
};

TEST(Sequences, EveryTextHasAnEndByteAndTheSeparatorIsEmpty) {
    EXPECT_EQ(sequences.SOH.length, 1);
    EXPECT_EQ(sequences.SOH.bytes[0], 0x01);
    EXPECT_EQ(sequences.STX.bytes[0], 0x02);
    EXPECT_EQ(sequences.ETX.bytes[0], 0x03);
    // The end of a text that others follow is the same byte, not the usual 0x17.
    EXPECT_EQ(sequences.ETB.length, 1);
    EXPECT_EQ(sequences.ETB.bytes[0], 0x03);
    EXPECT_EQ(sequences.SEP.length, 0);
}

TEST(CopySequence, AppendsAsManyBytesAsTheLengthSays) {
    Canvas canvas;
    // An empty sequence gives back the position it was given, so a separator of length 0 needs no
    // special case when a text is put together.
    std::uint8_t* end = copy_sequence(canvas.bytes, sequences.SEP);
    EXPECT_EQ(end, canvas.bytes);
    EXPECT_TRUE(canvas.untouched());

    end = copy_sequence(canvas.bytes, sequences.ETB);
    EXPECT_EQ(end, canvas.bytes + 1);
    EXPECT_EQ(canvas.bytes[0], 0x03);
    EXPECT_EQ(canvas.bytes[1], 'x');
}

// 0x04 against 0x02 gives 2 and 0x01 gives -1, so the sign tells which side is larger. An empty
// sequence matches whatever was received.
TEST(CompareSequence, GivesReceivedMinusExpectedOfTheFirstDifference) {
    const std::uint8_t eot[] = {0x04};
    const std::uint8_t soh[] = {0x01};
    const std::uint8_t stx[] = {0x02};
    EXPECT_EQ(compare_sequence(stx, sequences.STX), 0);
    EXPECT_EQ(compare_sequence(eot, sequences.STX), 2);
    EXPECT_EQ(compare_sequence(soh, sequences.STX), -1);
    EXPECT_EQ(compare_sequence(eot, sequences.SEP), 0);
}

TEST(CopyPadded, FillsTheNameFieldWithBlanksOrCutsIt) {
    struct Case {
        const char* name;
        const char* field;
    };
    const Case cases[] = {
        {"A.PD3", "A.PD3       "},
        {"ABCDEFGH.DAT", "ABCDEFGH.DAT"},
        {"ABCDEFGH.DATX", "ABCDEFGH.DAT"},
        {"SALES", "SALES       "},
        {"", "            "},
    };
    for (const Case& c : cases) {
        // One byte more than the field, as a guard: the 'x' at index 12 must survive, which also
        // shows that no terminating zero is written. "ABCDEFGH.DATX" has 13 characters and loses
        // its last.
        std::uint8_t field[NAME_FIELD_LEN + 1] = {};
        field[NAME_FIELD_LEN] = 'x';
        std::uint8_t* end = copy_padded(field, c.name, NAME_FIELD_LEN);
        EXPECT_EQ(end, field + NAME_FIELD_LEN) << c.name;
        EXPECT_EQ(text_of(field, end), c.field) << c.name;
        EXPECT_EQ(field[NAME_FIELD_LEN], 'x') << c.name;
    }
}

TEST(PutNumber, WritesZeroFilledDigitsOfTheWidth) {
    struct Case {
        std::int32_t value;
        int width;
        const char* digits;
    };
    const Case cases[] = {
        {32767, 5, "32767"}, {0, 5, "00000"}, {1, 5, "00001"},
        {7, 2, "07"},        {16, 2, "16"},   {3, 1, "3"},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        std::uint8_t* end = put_number(canvas.bytes, c.value, c.width);
        // Stops here on nullptr, because the lines below would build a string from it and read
        // through it.
        ASSERT_NE(end, nullptr) << c.value;
        EXPECT_EQ(text_of(canvas.bytes, end), c.digits);
        EXPECT_EQ(*end, 'x') << "wrote past the width for " << c.value;
    }
}

TEST(PutNumber, RefusesValuesAndWidthsOutOfRangeAndWritesNothing) {
    struct Case {
        std::int32_t value;
        int width;
    };
    // One past the largest value, a negative value, and widths outside 1 to 5; each is refused
    // before the first byte is written.
    const Case cases[] = {{32768, 5}, {-1, 5}, {1, 0}, {1, 6}, {1, -1}};
    for (const Case& c : cases) {
        Canvas canvas;
        EXPECT_EQ(put_number(canvas.bytes, c.value, c.width), nullptr)
            << c.value << " width " << c.width;
        EXPECT_TRUE(canvas.untouched());
    }
}

TEST(GetSerialNo, ReadsFiveDigitsUpTo32767) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Blanks and signs are refused even where a usual number parser would accept them, and 32768
    // is refused although it has five digits.
    const Case cases[] = {
        {"00000", 0},  {"00001", 1},  {"32767", 32767}, {"32768", -1},
        {"99999", -1}, {"0 001", -1}, {"0000 ", -1},    {"-0001", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(get_serial_no(bytes_of(c.text)), c.value) << c.text;
    }
}

struct FieldLengthCode {
    std::int32_t value;
    const char* code;
};

// The second character is the units digit and the first stands for the tens: '0' to '9' for 0 to
// 9, '@' and 'A' to 'I' for 10 to 19, 'P' to 'U' for 20 to 25. So 128 has 12 tens and is "B8", and
// 254 is "U4".
const FieldLengthCode field_length_codes[] = {
    {0, "00"},   {9, "09"},   {10, "10"},  {99, "99"},  {100, "@0"},
    {110, "A0"}, {128, "B8"}, {199, "I9"}, {200, "P0"}, {254, "U4"},
};

TEST(FieldLengthCodes, WriteTheTensAsDigitOrLetter) {
    for (const FieldLengthCode& c : field_length_codes) {
        Canvas canvas;
        std::uint8_t* end = put_ddigits(canvas.bytes, c.value);
        ASSERT_NE(end, nullptr) << c.value;
        EXPECT_EQ(text_of(canvas.bytes, end), c.code) << c.value;
        EXPECT_EQ(get_ddigits(canvas.bytes), c.value) << c.code;
    }
}

// Going through the whole range also shows that no two lengths share a code.
TEST(FieldLengthCodes, EveryValueReadsBackAsWritten) {
    for (std::int32_t value = 0; value <= 254; ++value) {
        std::uint8_t code[2];
        ASSERT_NE(put_ddigits(code, value), nullptr);
        EXPECT_EQ(get_ddigits(code), value);
    }
}

TEST(FieldLengthCodes, TheWriterRefusesValuesPast254) {
    for (std::int32_t value : {255, -1, 1000}) {
        Canvas canvas;
        EXPECT_EQ(put_ddigits(canvas.bytes, value), nullptr) << value;
        EXPECT_TRUE(canvas.untouched());
    }
}

TEST(FieldLengthCodes, TheReaderRefusesUnusedLettersAndNonDigits) {
    // 'J' to 'O' lie in the gap between the two letter ranges, "V0" and "U5" would be 260 and 255,
    // '?' and '/' sit just below '@' and '0', and the units must be a digit.
    for (const char* code : {"J0", "O9", "V0", "U5", "1 ", "?0", "/0", "0A"}) {
        EXPECT_EQ(get_ddigits(bytes_of(code)), -1) << code;
    }
}

TEST(CalcBcc, XorsTheCoveredBytes) {
    const std::uint8_t text[] = {0x41, 0x42, 0x03};
    EXPECT_EQ(calc_bcc(text, 3), 0x41 ^ 0x42 ^ 0x03);
    // 0x31 ^ 0x32 is 0x03, which the end byte cancels, so 0 is a value that a real text can have.
    // A count of 0 or less covers no bytes and gives 0 as well.
    const std::uint8_t cancelling[] = {0x31, 0x32, 0x03, 0x00};
    EXPECT_EQ(calc_bcc(cancelling, 3), 0x00);
    EXPECT_EQ(calc_bcc(text, 0), 0);
    EXPECT_EQ(calc_bcc(text, -1), 0);
}

TEST(TextLengths, FollowTheLayoutOfEachText) {
    struct Case {
        const char* what;
        int length;
        int expected;
    };
    // A heading with one field is a start byte, 12 for the name, 5 for the count, 2 for the number
    // of fields, 2 for the length code and an end byte: 23. Fifteen more fields add 30 and the BCC
    // 1, giving 54. Data adds 2 for its start and end bytes, 5 for a serial number and 1 for a
    // BCC, so 40 becomes 48; the number of fields adds nothing, as the separator is empty.
    const Case cases[] = {
        {"program heading", heading_length(true, 0, false), 19},
        {"program heading, bcc", heading_length(true, 0, true), 20},
        {"1-field heading", heading_length(false, 1, false), 23},
        {"16-field heading, bcc", heading_length(false, 16, true), 54},
        {"PD3 data", data_text_length(true, 128, 0, false, false), 130},
        {"PD3 data, serial", data_text_length(true, 128, 0, true, false), 135},
        {"PD3 data, bcc", data_text_length(true, 128, 0, false, true), 131},
        {"PD3 data, serial, bcc", data_text_length(true, 128, 0, true, true), 136},
        {"EX3 data", data_text_length(true, 130, 0, false, false), 132},
        {"EX3 data, serial, bcc", data_text_length(true, 130, 0, true, true), 138},
        {"3-field data of 40", data_text_length(false, 40, 3, false, false), 42},
        {"3-field data of 40, serial, bcc", data_text_length(false, 40, 3, true, true), 48},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.length, c.expected) << c.what;
    }
}

}  // namespace
