/*
 * Turns field lengths or a file extension into a record layout and reads and prints field lists. A
 * data file's layout comes from a list that parse_field_list reads, check_fields judges and
 * data_layout sums; a program file's comes from the table through kind_of_extension and
 * program_layout. The functions share no state, and data_layout checks nothing itself, so
 * check_fields has to come first.
 */
#include "terminal/record_layout.h"

#include <cctype>
#include <numeric>

namespace {

struct ProgramKind {
    const char* extension;
    int record_len;
};
// Must stay in the order of FileKind from PD3_FILE on, because kinds and table positions are
// converted by adding or subtracting PD3_FILE: ".fn3" matches index 2 and gives 1 + 2 = FN3_FILE.
constexpr ProgramKind program_kinds[] = {{".PD3", 128}, {".EX3", 130}, {".FN3", 130}};

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == ',';
}

}  // namespace

int kind_of_extension(std::string_view extension) {
    for (int i = 0; i < static_cast<int>(std::size(program_kinds)); ++i) {
        if (same_letters(extension, program_kinds[i].extension)) {
            return PD3_FILE + i;
        }
    }
    return DATA_FILE;
}

const char* check_fields(const std::vector<int>& fields) {
    if (fields.empty() || fields.size() > MAX_FIELDS) {
        return "1 to 16 fields";
    }
    for (int length : fields) {
        if (length < 1 || length > MAX_FIELD_LEN) {
            return "field lengths of 1 to 254";
        }
    }
    const int total = std::accumulate(fields.begin(), fields.end(), 0);
    // One is added per field, so a single field of 254 just fits (254 + 1 = 255), while 200 and 54
    // do not (254 + 2 = 256).
    if (total + static_cast<int>(fields.size()) > MAX_RECORD_SPAN) {
        return "field lengths plus their number above 255";
    }
    return nullptr;
}

RecordLayout data_layout(const std::vector<int>& fields) {
    return {DATA_FILE, fields, std::accumulate(fields.begin(), fields.end(), 0)};
}

// Takes program kinds only: DATA_FILE would index the table at -1.
RecordLayout program_layout(int kind) {
    return {kind, {}, program_kinds[kind - PD3_FILE].record_len};
}

bool parse_field_list(std::string_view text, std::vector<int>& fields) {
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && is_separator(text[at])) {
            ++at;
        }
        if (at == text.size() || text[at] == '*') {
            return true;
        }
        int value = 0;
        const std::size_t first = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            value = value * 10 + (text[at] - '0');
            // Tested after each digit, so a long run of digits is refused before value can
            // overflow.
            if (value > MAX_FIELD_LEN) {
                return false;
            }
            ++at;
        }
        // Rejects items such as "10x", where digits run straight into another character.
        const bool ends_well = at == text.size() || is_separator(text[at]) || text[at] == '*';
        if (at == first || value == 0 || !ends_well) {
            return false;
        }
        fields.push_back(value);
    }
}

std::string describe_fields(const std::vector<int>& fields) {
    std::string text;
    for (int length : fields) {
        text += (text.empty() ? "" : ",") + std::to_string(length);
    }
    return text;
}
