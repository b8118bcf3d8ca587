#include "com_param.h"

#include <algorithm>
#include <cstdio>

#include "ascii_text.h"

namespace {

constexpr std::string_view port_prefix = "COM";
constexpr std::uint32_t port_count = PORT_COUNT;

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Where the reading of a "ComParam" text stands.
struct Cursor {
    std::string_view text;
    std::size_t pos = 0;

    bool at_end() const { return pos == text.size(); }
    char here() const { return text[pos]; }
};

bool read_prefix(Cursor& at) {
    while (!at.at_end() && is_letter(at.here())) {
        ++at.pos;
    }
    return equal_ignoring_case(at.text.substr(0, at.pos), port_prefix);
}

// A run of digits whose value is at most limit; the value is checked digit by digit, so a long
// run can never wrap around to an accepted number.
std::optional<std::uint32_t> read_number(Cursor& at, std::uint32_t limit) {
    if (at.at_end() || !is_digit(at.here())) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (; !at.at_end() && is_digit(at.here()); ++at.pos) {
        value = value * 10 + static_cast<std::uint32_t>(at.here() - '0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return value;
}

std::optional<char> read_letter(Cursor& at) {
    if (at.at_end() || !is_letter(at.here())) {
        return std::nullopt;
    }
    return at.text[at.pos++];
}

// Skips the separators between two items and tells whether the next item starts with a character
// of the wanted kind. At least one separator is required: that is also what forbids a letter
// right after a number and a letter or a digit right after the parity letter.
bool skip_separators_to(Cursor& at, bool (*wanted)(char)) {
    std::size_t start = at.pos;
    while (!at.at_end() && !is_letter(at.here()) && !is_digit(at.here())) {
        ++at.pos;
    }
    return at.pos > start && !at.at_end() && wanted(at.here());
}

std::optional<std::int16_t> parity_of(char letter) {
    switch (letter) {
        case 'N':
        case 'n':
            return 0;
        case 'O':
        case 'o':
            return 1;
        case 'E':
        case 'e':
            return 2;
        default:
            return std::nullopt;
    }
}

bool listed_baud(std::uint32_t baud) {
    return std::find(com_param_bauds.begin(), com_param_bauds.end(), baud) != com_param_bauds.end();
}

char parity_letter(std::int16_t parity) {
    switch (parity) {
        case 1:
            return 'o';
        case 2:
            return 'e';
        default:
            return 'n';
    }
}

}  // namespace

std::optional<ComParam> parse_com_param(std::string_view text, bool max_speed) {
    Cursor at{text};
    ComParam result;
    if (!read_prefix(at)) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> port = read_number(at, port_count);
    if (!port || *port == 0 || !skip_separators_to(at, is_digit)) {
        return std::nullopt;
    }
    result.port_index = static_cast<std::int16_t>(*port - 1);

    std::optional<std::uint32_t> baud =
        read_number(at, max_speed ? com_param_max_speed_baud : com_param_top_baud);
    if (!baud || !listed_baud(*baud) || !skip_separators_to(at, is_letter)) {
        return std::nullopt;
    }
    result.baud_rate = *baud;

    std::optional<char> letter = read_letter(at);
    std::optional<std::int16_t> parity = letter ? parity_of(*letter) : std::nullopt;
    if (!parity || !skip_separators_to(at, is_digit)) {
        return std::nullopt;
    }
    result.parity = *parity;

    std::optional<std::uint32_t> data_bits = read_number(at, 8);
    if (!data_bits || *data_bits < 7 || !skip_separators_to(at, is_digit)) {
        return std::nullopt;
    }
    result.eight_data_bits = *data_bits == 8 ? 1 : 0;

    std::optional<std::uint32_t> stop_bits = read_number(at, 2);
    if (!stop_bits || *stop_bits == 0 || !at.at_end()) {
        return std::nullopt;
    }
    result.two_stop_bits = *stop_bits == 2 ? 1 : 0;
    return result;
}

std::string format_line_settings(const char* port_word, const CommSettings& comm) {
    char text[40];
    std::snprintf(text, sizeof text, "%s%u:%u,%c,%c,%c", port_word,
                  static_cast<unsigned>(comm.port_index + 1), static_cast<unsigned>(comm.baud_rate),
                  parity_letter(comm.parity), comm.eight_data_bits != 0 ? '8' : '7',
                  comm.two_stop_bits != 0 ? '2' : '1');
    return text;
}
