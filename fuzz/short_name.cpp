/*
 * Decides whether a name fits the 8.3 rules, in two forms: as stored after the name check, with
 * base and extension apart, and as the blank-filled field of a heading. Both rest on the same two
 * character tests, but the stored form demands capitals while the field takes either case.
 */
#include "short_name.h"

#include <string_view>

namespace {

constexpr std::string_view first_chars =
    "!#$%&'()0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`abcdefghijklmnopqrstuvwxyz|~";
constexpr std::size_t MAX_FNAME = 8;
constexpr std::size_t MAX_EXT_CHARS = 3;

bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}

// Name characters in capitals, then blanks up to the end.
bool is_padded_run(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] != ' ') {
        // The character set includes small letters, so they have to be refused separately.
        if (!is_name_char(text[i]) || is_lower(text[i])) {
            return false;
        }
        ++i;
    }
    // After the first blank only blanks may follow: "AB  " passes and "AB C" does not.
    return text.find_first_not_of(' ', i) == std::string_view::npos;
}

}  // namespace

bool is_name_char(char c) {
    return c == '-' || is_first_name_char(c);
}

bool is_first_name_char(char c) {
    return c != '\0' && first_chars.find(c) != std::string_view::npos;
}

bool is_checked_short_name(const std::string& fname, const std::string& ext) {
    if (fname.empty() || fname.size() > MAX_FNAME || !is_first_name_char(fname[0]) ||
        !is_padded_run(fname)) {
        return false;
    }
    if (ext.empty()) {
        return true;
    }
    // A lone dot passes, since the part after it is an empty run.
    return ext[0] == '.' && ext.size() <= 1 + MAX_EXT_CHARS &&
           is_padded_run(std::string_view(ext).substr(1));
}

bool read_name_field(const std::string& field, std::string& base, std::string& ext) {
    const std::size_t end = field.find_last_not_of(' ');
    // The field is empty or all blanks.
    if (end == std::string::npos) {
        return false;
    }
    const std::string name = field.substr(0, end + 1);
    // The first dot divides the name. In "A.B.C" the second dot lands in the extension, where
    // is_name_char refuses it. A blank inside the name is refused in the same way.
    const std::size_t dot = name.find('.');
    base = name.substr(0, dot);
    ext = dot == std::string::npos ? "" : name.substr(dot);
    // base and ext are already filled in here, so after a false result they may hold a refused
    // name.
    if (base.empty() || base.size() > MAX_FNAME || ext.size() > 1 + MAX_EXT_CHARS ||
        !is_first_name_char(base[0])) {
        return false;
    }
    for (char c : base) {
        if (!is_name_char(c)) {
            return false;
        }
    }
    for (std::size_t i = 1; i < ext.size(); ++i) {
        if (!is_name_char(ext[i])) {
            return false;
        }
    }
    return true;
}

std::string ascii_capitals(std::string text) {
    for (char& c : text) {
        if (is_lower(c)) {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::uint16_t kind_by_ext(const std::string& ext) {
    // The comparison is exact: ".pd3" gives 0.
    if (ext == ".PD3") {
        return 1;
    }
    if (ext == ".EX3") {
        return 2;
    }
    if (ext == ".FN3") {
        return 3;
    }
    return 0;
}
