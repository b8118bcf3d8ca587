#pragma once

#include <cstdint>

// Single control bytes: each travels alone, never inside a text.
inline constexpr std::uint8_t ENQ = 0x05;
inline constexpr std::uint8_t ACK = 0x06;
inline constexpr std::uint8_t NAK = 0x15;
inline constexpr std::uint8_t EOT = 0x04;

// A counted sequence of 0 to 2 bytes: the length, room for two bytes, a zero byte.
struct ControlSequence {
    std::uint8_t length;
    std::uint8_t bytes[3];
};

struct ControlSequences {
    ControlSequence SOH;  // starts a heading text
    ControlSequence STX;  // starts a data text
    ControlSequence ETX;  // ends a text after which none follows
    ControlSequence ETB;  // ends a text after which more follow (the same byte as ETX)
    ControlSequence SEP;  // between two fields of a data-file record (empty)
};
extern const ControlSequences sequences;

inline constexpr int NAME_FIELD_LEN = 12;
inline constexpr int COUNT_FIELD_LEN = 5;
inline constexpr int FIELD_COUNT_LEN = 2;
inline constexpr int SERIAL_NO_LEN = 5;
inline constexpr std::int32_t MAX_NUMBER = 32767;
inline constexpr int MAX_TEXT_LEN = 300;  // longer than any text, even with 2-byte sequences

// Writers return the position after what they wrote, or nullptr (and write nothing) on failure.
std::uint8_t* copy_padded(std::uint8_t* dst, const char* text, int width);
std::uint8_t* put_number(std::uint8_t* dst, std::int32_t value, int width);
std::uint8_t* put_ddigits(std::uint8_t* dst, std::int32_t value);
std::uint8_t* copy_sequence(std::uint8_t* dst, const ControlSequence& sequence);

// Readers return -1 for invalid input.
std::int32_t get_serial_no(const std::uint8_t* src);
std::int16_t get_ddigits(const std::uint8_t* src);

int compare_sequence(const std::uint8_t* at, const ControlSequence& sequence);
std::uint8_t calc_bcc(const std::uint8_t* start, int count);

// Text lengths with the sequences as they are.
int heading_length(bool program_file, int field_count, bool bcc);
int data_text_length(bool program_file, int record_len, int field_count, bool serial, bool bcc);
