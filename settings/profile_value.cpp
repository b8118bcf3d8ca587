#include "profile_value.h"

namespace {

bool is_quote(char c) {
    return c == '"' || c == '\'';
}

// Any control character counts as a blank before a number, as it does for the system.
bool is_blank_before_number(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// The digit's value in any base up to 36; above every base for a character that is no digit.
unsigned digit_value(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'a' && c <= 'z') {
        return static_cast<unsigned>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<unsigned>(c - 'A' + 10);
    }
    return 36;
}

// The base that a prefix names, the prefix taken off the text; 10 without one. The prefix letter
// is a small one only.
unsigned take_base(std::string_view& text) {
    if (text.size() < 2 || text[0] != '0') {
        return 10;
    }
    const char letter = text[1];
    const unsigned base = letter == 'x' ? 16 : letter == 'o' ? 8 : letter == 'b' ? 2 : 10;
    if (base != 10) {
        text.remove_prefix(2);
    }
    return base;
}

}  // namespace

std::string_view profile_unquoted(std::string_view value) {
    if (value.size() >= 2 && is_quote(value.front()) && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::uint32_t profile_number(std::string_view text) {
    while (!text.empty() && is_blank_before_number(text.front())) {
        text.remove_prefix(1);
    }
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    const unsigned base = take_base(text);
    std::uint32_t number = 0;
    for (const char c : text) {
        const unsigned digit = digit_value(c);
        if (digit >= base) {
            break;
        }
        number = number * base + digit;
    }
    return negative ? 0u - number : number;
}
