#include "terminal/heading_judge.h"

#include "protocol/frames.h"
#include "terminal/name_field.h"

namespace {

constexpr int COUNT_AT = NAME_FIELD_LEN;
constexpr int FIELD_COUNT_AT = COUNT_AT + COUNT_FIELD_LEN;
constexpr int FIRST_CODE_AT = FIELD_COUNT_AT + FIELD_COUNT_LEN;
constexpr int CODE_LEN = 2;

bool two_digits(const std::uint8_t* at) {
    return at[0] >= '0' && at[0] <= '9' && at[1] >= '0' && at[1] <= '9';
}

// The field count and the field-length codes of a data-file heading.
const char* read_fields(const Bytes& text, std::size_t end_at, RecordLayout& layout) {
    const std::uint8_t* count_field = text.data() + FIELD_COUNT_AT;
    if (!two_digits(count_field)) {
        return "bad field count";
    }
    const int count = (count_field[0] - '0') * 10 + (count_field[1] - '0');
    if (count < 1 || count > MAX_FIELDS) {
        return "bad field count";
    }
    if (end_at != static_cast<std::size_t>(FIRST_CODE_AT + CODE_LEN * count)) {
        return "wrong length for its field count";
    }
    std::vector<int> fields;
    for (int i = 0; i < count; ++i) {
        fields.push_back(get_ddigits(text.data() + FIRST_CODE_AT + CODE_LEN * i));
    }
    if (const char* wrong = check_fields(fields)) {
        return wrong;
    }
    layout = data_layout(fields);
    return nullptr;
}

}  // namespace

const char* check_heading(const Bytes& text, bool overlong, const TextFormat& format,
                          HeadingContent& heading) {
    if (overlong) {
        return "too long";
    }
    const std::size_t bcc_len = format.bcc ? 1 : 0;
    if (format.bcc && (text.empty() || calc_bcc(text.data(), static_cast<int>(text.size())) != 0)) {
        return "bad BCC";
    }
    if (text.size() < FIELD_COUNT_AT + bcc_len) {
        return "too short";
    }
    heading.name = read_name_field(text.data());
    if (heading.name.empty()) {
        return "bad name field";
    }
    heading.records = get_serial_no(text.data() + COUNT_AT);
    if (heading.records < 0) {
        return "bad record count";
    }
    const ControlSequence& due = heading.records > 0 ? sequences.ETB : sequences.ETX;
    if (text.size() < FIELD_COUNT_AT + due.length + bcc_len) {
        return "too short";
    }
    const std::size_t end_at = text.size() - bcc_len - due.length;
    const int kind = kind_of_extension(extension_of(heading.name));
    if (kind != DATA_FILE) {
        if (end_at != FIELD_COUNT_AT) {
            return "wrong length for a program file";
        }
        heading.layout = program_layout(kind);
    } else if (end_at < FIRST_CODE_AT) {
        return "too short for a data file";
    } else if (const char* wrong = read_fields(text, end_at, heading.layout)) {
        return wrong;
    }
    if (compare_sequence(text.data() + end_at, due) != 0) {
        return "wrong end for its record count";
    }
    return nullptr;
}
