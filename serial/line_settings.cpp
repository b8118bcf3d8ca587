/*
 * Parses a configuration text from left to right: each helper takes its piece off the front of the
 * same string_view and tells whether it was there, so the order of the calls in
 * parse_line_settings is the grammar itself. The values gather in a local copy that reaches the
 * caller only at the end, so a refused text leaves the caller's settings untouched.
 */
#include "line_settings.h"

#include <cctype>

namespace {

constexpr std::string_view PORT_PREFIX = "COM";

bool take_number(std::string_view& text, std::uint32_t& number) {
    std::size_t digits = 0;
    number = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        number = number * 10 + static_cast<std::uint32_t>(text[digits] - '0');
        // Checked after each digit, so the next product stays far below the 32-bit limit: at most
        // 10'000'000 * 10 + 9.
        if (number > 10'000'000) {
            return false;
        }
        ++digits;
    }
    text.remove_prefix(digits);
    return digits > 0;
}

bool take_char(std::string_view& text, char& c) {
    if (text.empty()) {
        return false;
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())));
    text.remove_prefix(1);
    return true;
}

bool take_expected(std::string_view& text, char expected) {
    char c;
    return take_char(text, c) && c == expected;
}

bool take_prefix(std::string_view& text) {
    if (text.size() < PORT_PREFIX.size()) {
        return false;
    }
    for (std::size_t i = 0; i < PORT_PREFIX.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != PORT_PREFIX[i]) {
            return false;
        }
    }
    text.remove_prefix(PORT_PREFIX.size());
    // Read only to get past it: "COM12:" leaves just what follows the colon.
    std::uint32_t port_number;
    return take_number(text, port_number) && take_expected(text, ':');
}

}  // namespace

bool parse_line_settings(std::string_view text, LineSettings& line) {
    LineSettings parsed;
    char parity;
    char data;
    char stop;
    if (!take_prefix(text) || !take_number(text, parsed.baud_rate) || !take_expected(text, ',') ||
        !take_char(text, parity) || !take_expected(text, ',') || !take_char(text, data) ||
        !take_expected(text, ',') || !take_char(text, stop) || !text.empty()) {
        return false;
    }
    // Reached only when every take succeeded, so all three characters are set; take_char has
    // lowered the parity, so 'N' passes.
    if ((parity != 'n' && parity != 'o' && parity != 'e') || (data != '7' && data != '8') ||
        (stop != '1' && stop != '2')) {
        return false;
    }
    parsed.parity = parity;
    parsed.data_bits = static_cast<std::uint8_t>(data - '0');
    parsed.stop_bits = static_cast<std::uint8_t>(stop - '0');
    line = parsed;
    return true;
}
