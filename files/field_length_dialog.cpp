#include <algorithm>
#include <cstring>

#include "base/frontend.h"
#include "fld_reader.h"

ResultCode ask_field_lengths() {
    const std::optional<std::string> text = frontend().ask_field_text();
    if (!text) {
        return Er_CANCEL;
    }
    const std::size_t kept = std::min(text->size(), static_cast<std::size_t>(FIELD_TEXT_SIZE - 1));
    std::memcpy(fld_reader.field_text, text->data(), kept);
    fld_reader.field_text[kept] = '\0';
    return parse_length_list(fld_reader.field_text);
}

ResultCode parse_length_list(const char* text) {
    for (;;) {
        if (const ResultCode result = parse_length(text)) {
            return result;
        }
        if (*text == '\0') {
            return Er_NOERROR;
        }
        if (*text != ',' && *text != ';') {
            return Er_OPTION;
        }
        ++text;
    }
}

ResultCode parse_length(const char*& cursor) {
    if (*cursor < '0' || *cursor > '9') {
        return Er_OPTION;
    }
    int value = 0;
    for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
        value = value * 10 + (*cursor - '0');
        if (value > MAX_FIELD_LEN) {
            return Er_FIELDLEN;
        }
    }
    if (value == 0) {
        return Er_FIELDLEN;
    }
    FieldLayout& layout = transfer.layout;
    if (layout.field_count >= MAX_FIELDS) {
        return Er_FIELDNUM;
    }
    layout.field_len[layout.field_count++] = static_cast<std::uint16_t>(value);
    return Er_NOERROR;
}
