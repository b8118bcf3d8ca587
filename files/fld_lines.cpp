#include <string_view>

#include "files_context.h"
#include "fld_reader.h"
#include "text_case.h"

namespace {

// Comments, empty lines and lines without a keyword lead every state back to itself, so the reader
// need not tell them apart.
enum class LineKind { ignored, field_list, file };

struct FldLine {
    LineKind kind;
    const char* rest;  // after the keyword
};

struct Keyword {
    std::string_view text;
    LineKind kind;
};
// FIELDS before FIELD, so that the longer keyword wins.
constexpr Keyword keywords[] = {
    {"FIELDS", LineKind::field_list},
    {"FIELD", LineKind::field_list},
    {"FILE", LineKind::file},
};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

void skip_blanks(const char*& cursor) {
    while (is_blank(*cursor)) {
        ++cursor;
    }
}

// A line cut by the buffer, or the last line of a file without its newline, ends in the zero
// instead; no rule accepts that in the newline's place.
bool ends_line(char c) {
    return c == '*' || c == '\n';
}

FldLine classify(const char* line) {
    skip_blanks(line);
    for (const Keyword& keyword : keywords) {
        if (starts_with_ignoring_case(line, keyword.text)) {
            return {keyword.kind, line + keyword.text.size()};
        }
    }
    return {LineKind::ignored, line};
}

bool read_line(FilesContext& ctx, DosFile& file, FldLine& line) {
    if (!file.gets(ctx.fld_reader.line, FLD_LINE_SIZE)) {
        ctx.fld_reader.failure = FldFailure::end_of_file;
        return false;
    }
    ++ctx.fld_reader.line_number;
    line = classify(ctx.fld_reader.line);
    return true;
}

FldState handle_any(FilesContext& ctx, DosFile& file) {
    FldLine line{};
    if (!read_line(ctx, file, line)) {
        return FLD_FAIL;
    }
    switch (line.kind) {
        case LineKind::field_list:
            return fld_len_list(ctx, line.rest);
        case LineKind::file:
            return fld_file_line(ctx, line.rest);
        case LineKind::ignored:
            break;
    }
    return FLD_ANY;
}

FldState handle_other(FilesContext& ctx, DosFile& file) {
    FldLine line{};
    if (!read_line(ctx, file, line)) {
        return FLD_FAIL;
    }
    return line.kind == LineKind::file ? fld_file_line(ctx, line.rest) : FLD_OTHER;
}

FldState handle_own(FilesContext& ctx, DosFile& file) {
    FldLine line{};
    if (!read_line(ctx, file, line)) {
        return FLD_FAIL;
    }
    switch (line.kind) {
        case LineKind::field_list:
            return fld_len_list(ctx, line.rest);
        case LineKind::file:
            // The own section ended without a field line.
            ctx.fld_reader.failure = FldFailure::second_file_line;
            return FLD_FAIL;
        case LineKind::ignored:
            break;
    }
    return FLD_OWN;
}

}  // namespace

const FldHandler fld_handlers[3] = {handle_any, handle_other, handle_own};

FldState fld_file_line(FilesContext& ctx, const char* rest) {
    skip_blanks(rest);
    if (!starts_with_ignoring_case(rest, ctx.fld_reader.own_name)) {
        return FLD_OTHER;
    }
    rest += ctx.fld_reader.own_name.size();
    skip_blanks(rest);
    return ends_line(*rest) ? FLD_OWN : FLD_OTHER;
}

FldState fld_len_list(FilesContext& ctx, const char* rest) {
    int step = 0;
    while ((step = fld_len_next(ctx, rest)) > 0) {
    }
    if (step == 0) {
        return FLD_DONE;
    }
    ctx.fld_reader.failure = FldFailure::bad_field_line;
    return FLD_FAIL;
}

int fld_len_next(FilesContext& ctx, const char*& cursor) {
    skip_blanks(cursor);
    if (ends_line(*cursor)) {
        return 0;
    }
    if (*cursor == ',') {
        ++cursor;
    }
    skip_blanks(cursor);
    if (!is_digit(*cursor)) {
        return -1;
    }
    int value = 0;
    for (; is_digit(*cursor); ++cursor) {
        value = value * 10 + (*cursor - '0');
        if (value > MAX_FIELD_LEN) {
            return -1;
        }
    }
    if (!is_blank(*cursor) && *cursor != ',' && !ends_line(*cursor)) {
        return -1;
    }
    FieldLayout& layout = ctx.transfer.layout;
    if (value == 0 || layout.field_count >= MAX_FIELDS) {
        return -1;
    }
    layout.field_len[layout.field_count++] = static_cast<std::uint16_t>(value);
    return 1;
}
