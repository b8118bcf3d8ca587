#include "received_description.h"

#include <cstdio>
#include <string>

#include "transfer_files.h"

namespace {

constexpr const char* CREATED_BY_LINE = "* created by Ostrelkit   V1.01\n";
constexpr const char* NOTICE_LINE =
    "* field definitions of a received file, (C) the Ostrel authors\n";
constexpr int DESCRIPTION_LINE_SIZE = 96;  // "fields" and sixteen lengths of three digits

struct StoredFacts {
    std::optional<std::int64_t> length;
    std::optional<DosDateTime> date;
};

template <typename... Args>
void append(std::string& text, const char* format, Args... args) {
    char line[DESCRIPTION_LINE_SIZE];
    std::snprintf(line, sizeof line, format, args...);
    text += line;
}

std::string description_text(const StoredFacts& facts, std::int32_t record_count) {
    const TransferPaths& paths = transfer.paths;
    const FieldLayout& layout = transfer.layout;
    std::string text = CREATED_BY_LINE;
    text += NOTICE_LINE;
    append(text, "file\t%s%s\n", paths.fname.c_str(), paths.ext.c_str());
    if (facts.date) {
        const DosDateTime& d = *facts.date;
        append(text, "date\t%4u-%02u-%02u %2u:%02u:%02u\n", d.year, d.month, d.day, d.hour,
               d.minute, d.second);
    }
    if (facts.length) {
        append(text, "size\t%lu\n", static_cast<unsigned long>(*facts.length));
    }
    append(text, record_count > 1 ? "records\t%lu\n" : "record\t%lu\n",
           static_cast<unsigned long>(record_count));
    if (layout.field_count == 1) {
        append(text, "field\t%u\n", static_cast<unsigned>(layout.field_len[0]));
    } else {
        append(text, "fields\t%u", static_cast<unsigned>(layout.field_len[0]));
        for (int i = 1; i < layout.field_count; ++i) {
            append(text, " %u", static_cast<unsigned>(layout.field_len[i]));
        }
        text += '\n';
    }
    return text;
}

// Like the received file, the description is written aside and put in place whole, so that a
// failure leaves an older description as it was.
bool store_description(const std::string& path, const std::string& text) {
    ReceivedFile description;
    if (description.create(path, false) != FileError::none) {
        return false;
    }
    if (description.stream().write(text.data(), text.size()) != text.size()) {
        return false;
    }
    return description.commit();
}

}  // namespace

ResultCode write_fld(ReceivedFile& file, ResultCode result, std::int32_t record_count) {
    if (result != Er_NOERROR) {
        file.discard();
        return result;
    }
    if (!file.commit()) {
        return Er_PATH;
    }
    if (transfer.file_kind != KIND_DATA || transfer.paths.ext == FLD_EXT) {
        return Er_NOERROR;
    }
    DosFile stored;
    if (!stored.open(file.final_path(), DosFile::Mode::read, true)) {
        return Er_PATH;
    }
    const StoredFacts facts{stored.length(), stored.date_time()};
    stored.close();

    const TransferPaths& paths = transfer.paths;
    const std::string fld_path = paths.drive + paths.dir + paths.fname + FLD_EXT;
    if (!store_description(fld_path, description_text(facts, record_count))) {
        return Er_PATH;
    }
    return Er_NOERROR;
}
