/*
 * Encodes and decodes the parts of a text: padded names, decimal numbers, two-character
 * field-length codes, control sequences and the BCC. The writers hand back the next free position
 * so that calls can be chained, and the readers check each character before they use its value.
 * The length functions add up the same parts, taking sequence lengths from the table, so a changed
 * sequence changes them too.
 */
#include "frames.h"

#include <cstdio>
#include <cstring>

// SEP has length 0, so copying it writes nothing and comparing it succeeds at any position.
const ControlSequences sequences = {
    .SOH = {1, {0x01, 0, 0}},
    .STX = {1, {0x02, 0, 0}},
    .ETX = {1, {0x03, 0, 0}},
    .ETB = {1, {0x03, 0, 0}},
    .SEP = {0, {0, 0, 0}},
};

namespace {

constexpr int DDIGITS_LEN = 2;
constexpr std::int32_t MAX_DDIGITS = 254;
constexpr int HEADING_FIXED_LEN = NAME_FIELD_LEN + COUNT_FIELD_LEN;

bool is_digit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

// The tens of a field-length code: digits for 0..9, '@' and 'A'..'I' for 10..19, 'P'..'U' for
// 20..25. The letters J to O are left out.
int tens_of(std::uint8_t c) {
    if (is_digit(c)) {
        return c - '0';
    }
    if (c >= '@' && c <= 'I') {
        return 10 + (c - '@');
    }
    if (c >= 'P' && c <= 'U') {
        return 20 + (c - 'P');
    }
    return -1;
}

// The reverse of tens_of, for tens from 0 to 25; put_ddigits checks the range before it calls.
std::uint8_t tens_char(int tens) {
    if (tens < 10) {
        return static_cast<std::uint8_t>('0' + tens);
    }
    if (tens < 20) {
        return static_cast<std::uint8_t>('@' + (tens - 10));
    }
    return static_cast<std::uint8_t>('P' + (tens - 20));
}

}  // namespace

std::uint8_t* copy_padded(std::uint8_t* dst, const char* text, int width) {
    int i = 0;
    // Text longer than the width is cut off, and no zero byte is written after the field.
    for (; i < width && text[i] != '\0'; ++i) {
        dst[i] = static_cast<std::uint8_t>(text[i]);
    }
    for (; i < width; ++i) {
        dst[i] = ' ';
    }
    return dst + (width > 0 ? width : 0);
}

std::uint8_t* put_number(std::uint8_t* dst, std::int32_t value, int width) {
    if (width < 1 || width > COUNT_FIELD_LEN || value < 0 || value > MAX_NUMBER) {
        return nullptr;
    }
    // The width digit replaces the 5, so width 2 gives "%02ld". With width 5, the value 42 becomes
    // "00042".
    char format[] = "%05ld";
    format[2] = static_cast<char>('0' + width);
    char digits[COUNT_FIELD_LEN + 1];
    std::snprintf(digits, sizeof digits, format, static_cast<long>(value));
    // Only the digits are copied; the zero byte from snprintf stays behind in the local array.
    std::memcpy(dst, digits, static_cast<std::size_t>(width));
    return dst + width;
}

std::uint8_t* put_ddigits(std::uint8_t* dst, std::int32_t value) {
    if (value < 0 || value > MAX_DDIGITS) {
        return nullptr;
    }
    // 137 splits into 13 tens and 7, which gives 'C' and '7'.
    dst[0] = tens_char(value / 10);
    dst[1] = static_cast<std::uint8_t>('0' + value % 10);
    return dst + DDIGITS_LEN;
}

std::uint8_t* copy_sequence(std::uint8_t* dst, const ControlSequence& sequence) {
    std::memcpy(dst, sequence.bytes, sequence.length);
    return dst + sequence.length;
}

std::int32_t get_serial_no(const std::uint8_t* src) {
    std::int32_t value = 0;
    for (int i = 0; i < SERIAL_NO_LEN; ++i) {
        if (!is_digit(src[i])) {
            return -1;
        }
        value = value * 10 + (src[i] - '0');
    }
    // Five digits can reach 99999, so values above the limit have to be refused after the
    // conversion.
    return value > MAX_NUMBER ? -1 : value;
}

std::int16_t get_ddigits(const std::uint8_t* src) {
    const int tens = tens_of(src[0]);
    if (tens < 0 || !is_digit(src[1])) {
        return -1;
    }
    // "P5" reads as 20 * 10 + 5 = 205. "U4" is the highest code taken; "U5" to "U9" have a valid
    // form but exceed the limit.
    const int value = tens * 10 + (src[1] - '0');
    return value > MAX_DDIGITS ? -1 : static_cast<std::int16_t>(value);
}

int compare_sequence(const std::uint8_t* at, const ControlSequence& sequence) {
    // The caller must make sure that the sequence's full length can be read at this position.
    for (int i = 0; i < sequence.length; ++i) {
        if (at[i] != sequence.bytes[i]) {
            return at[i] - sequence.bytes[i];
        }
    }
    return 0;
}

std::uint8_t calc_bcc(const std::uint8_t* start, int count) {
    std::uint8_t bcc = 0;
    for (int i = 0; i < count; ++i) {
        // XOR cancels equal bytes, so running this over a text together with its own BCC gives 0,
        // which is how pkt_chk_bcc tests it.
        bcc ^= start[i];
    }
    return bcc;
}

// ETB and ETX always have the same length, so either stands for the end of a text here.
int heading_length(bool program_file, int field_count, bool bcc) {
    const int fields = program_file ? 0 : FIELD_COUNT_LEN + DDIGITS_LEN * field_count;
    // Three fields with a BCC give 1 + 17 + 8 + 1 + 1 = 28.
    return sequences.SOH.length + HEADING_FIXED_LEN + fields + sequences.ETX.length + (bcc ? 1 : 0);
}

int data_text_length(bool program_file, int record_len, int field_count, bool serial, bool bcc) {
    // A field count of 0 must not give a negative number of separators.
    const int separators = program_file || field_count < 1 ? 0 : field_count - 1;
    return sequences.STX.length + (serial ? SERIAL_NO_LEN : 0) + record_len +
           separators * sequences.SEP.length + sequences.ETX.length + (bcc ? 1 : 0);
}
