#include "data_table.h"

#include "files_context.h"
#include "records.h"

// Field lengths of 5, 3 and 10 put the field of index 2 at offset 8. The view points into records
// and is good only while that record stays unchanged.
std::string_view DataTable::field(std::size_t record, int index) const {
    std::size_t offset = 0;
    for (int i = 0; i < index; ++i) {
        offset += layout.field_len[i];
    }
    return std::string_view(records[record]).substr(offset, layout.field_len[index]);
}

std::string_view without_trailing_blanks(std::string_view value) {
    // Blanks inside the value stay, and a value of blanks alone becomes empty.
    const std::size_t last = value.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : value.substr(0, last + 1);
}

std::vector<std::string> default_field_names(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        names.push_back("Field" + std::to_string(i));
    }
    return names;
}

ResultCode field_names(const std::vector<std::string>& given, int count,
                       std::vector<std::string>& names, std::string& cause) {
    if (!given.empty() && given.size() != static_cast<std::size_t>(count)) {
        cause = std::to_string(given.size()) + " names for " + std::to_string(count) + " fields";
        return Er_FIELDNUM;
    }
    names = given.empty() ? default_field_names(count) : given;
    return Er_NOERROR;
}

ResultCode read_data_table(FilesContext& ctx, DosFile& file, DataTable& table) {
    table.layout = ctx.transfer.layout;
    table.records.clear();
    // The send announces this count and then reads that many records, whatever the file holds.
    const std::int32_t count = datlines(ctx, file);
    if (count < 0) {
        return Er_PATH;
    }
    if (count > MAX_RECORDS) {
        return Er_RECORDS;
    }
    table.records.reserve(static_cast<std::size_t>(count));
    std::uint8_t record[MAX_RECORD_SPAN];  // a data record is at most 254 bytes
    const std::uint16_t length = table.layout.record_len;
    for (std::int32_t i = 0; i < count; ++i) {
        if (read_record(ctx, record, length, file) == nullptr) {
            return ctx.rec_too_long ? Er_RECLEN : Er_PATH;
        }
        table.records.emplace_back(reinterpret_cast<const char*>(record), length);
    }
    return Er_NOERROR;
}
