#include <algorithm>
#include <cstring>
#include <string>

#include "files_context.h"
#include "fld_reader.h"

namespace {

bool is_separator(char c) {
    return c == ',' || c == ';';
}

// Names the item of the list that broke the rule, and the rule.
void note_list_error(FilesContext& ctx, const char* text, const char* item, ResultCode result) {
    const char* item_end = item;
    while (*item_end != '\0' && !is_separator(*item_end)) {
        ++item_end;
    }
    const std::string shown = '"' + std::string(item, item_end) + '"';
    std::string cause;
    if (result == Er_FIELDNUM) {
        cause = "more than 16 lengths";
    } else if (item == item_end) {
        cause = *text == '\0' ? "no length given" : "an empty item where a length must stand";
    } else if (result == Er_FIELDLEN) {
        cause = shown + " is out of range: a length is 1 to 254";
    } else if (*item >= '0' && *item <= '9') {
        cause = shown + " holds more than a length: the lengths are parted by \",\" or \";\"";
    } else {
        cause = shown + " is not a length (1 to 254)";
    }
    ctx.causes.note("field lengths \"" + std::string(text) + '"', cause);
}

}  // namespace

ResultCode ask_field_lengths(FilesContext& ctx) {
    const std::string fld_name = ctx.transfer.paths.fname + FLD_EXT;
    const std::optional<std::string> text =
        ctx.frontend->ask_field_text({ctx.transfer.given_path, fld_name}, ctx.causes);
    if (!text) {
        return Er_CANCEL;
    }
    const std::size_t kept = std::min(text->size(), static_cast<std::size_t>(FIELD_TEXT_SIZE - 1));
    std::memcpy(ctx.fld_reader.field_text, text->data(), kept);
    ctx.fld_reader.field_text[kept] = '\0';
    return parse_length_list(ctx, ctx.fld_reader.field_text);
}

ResultCode parse_length_list(FilesContext& ctx, const char* text) {
    const char* cursor = text;
    for (;;) {
        const char* item = cursor;
        ResultCode result = parse_length(ctx, cursor);
        if (result == Er_NOERROR && *cursor != '\0' && !is_separator(*cursor)) {
            result = Er_OPTION;
        }
        if (result != Er_NOERROR) {
            note_list_error(ctx, text, item, result);
            return result;
        }
        if (*cursor == '\0') {
            return Er_NOERROR;
        }
        ++cursor;
    }
}

ResultCode parse_length(FilesContext& ctx, const char*& cursor) {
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
    FieldLayout& layout = ctx.transfer.layout;
    if (layout.field_count >= MAX_FIELDS) {
        return Er_FIELDNUM;
    }
    layout.field_len[layout.field_count++] = static_cast<std::uint16_t>(value);
    return Er_NOERROR;
}
