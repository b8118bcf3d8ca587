#include "terminal/name_field.h"

#include <cstring>

#include "protocol/frames.h"

namespace {

constexpr int MAX_BASE_LEN = 8;
constexpr int MAX_EXTENSION_LEN = 3;

// Printable, no small letters (the PC sends names in capitals), none of the characters that
// short names exclude, and so never a path separator.
bool name_char(std::uint8_t c) {
    if (c <= ' ' || c > '~' || (c >= 'a' && c <= 'z')) {
        return false;
    }
    return std::strchr("\"*+,./:;<=>?[\\]{}", c) == nullptr;
}

// Takes up to `most` name characters from `at`; returns how many.
int name_run(const std::uint8_t* field, int& at, int most) {
    int taken = 0;
    while (at < NAME_FIELD_LEN && taken < most && name_char(field[at])) {
        ++at;
        ++taken;
    }
    return taken;
}

}  // namespace

std::string read_name_field(const std::uint8_t* field) {
    if (field[0] == '-') {
        return "";
    }
    int at = 0;
    if (name_run(field, at, MAX_BASE_LEN) == 0) {
        return "";
    }
    if (at < NAME_FIELD_LEN && field[at] == '.') {
        ++at;
        name_run(field, at, MAX_EXTENSION_LEN);
    }
    const int length = at;
    for (; at < NAME_FIELD_LEN; ++at) {
        if (field[at] != ' ') {
            return "";
        }
    }
    return {reinterpret_cast<const char*>(field), static_cast<std::size_t>(length)};
}

std::string_view extension_of(std::string_view name) {
    const std::size_t dot = name.find('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}
