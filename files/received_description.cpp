#include "received_description.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "files_context.h"
#include "store_spool.h"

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

std::string description_text(const TransferFiles& transfer, const StoredFacts& facts,
                             std::int32_t record_count) {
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

}  // namespace

std::string description_path(const TransferFiles& transfer) {
    const TransferPaths& paths = transfer.paths;
    if (transfer.file_kind != KIND_DATA || paths.ext == FLD_EXT) {
        return "";
    }
    return paths.drive + paths.dir + paths.fname + FLD_EXT;
}

std::int64_t description_size(const TransferFiles& transfer, std::int64_t data_size,
                              std::int32_t record_count) {
    const StoredFacts largest{data_size, DosDateTime{9999, 12, 31, 23, 59, 58}};
    const std::string text = description_text(transfer, largest, record_count);
    // Written in text mode: every LF takes a CR before it.
    return static_cast<std::int64_t>(text.size() + std::count(text.begin(), text.end(), '\n'));
}

ResultCode write_fld(FilesContext& ctx, ReceivedOutput& output, ResultCode result,
                     std::int32_t record_count) {
    if (result != Er_NOERROR) {
        output.discard();
    } else if ((result = commit_received_pair(ctx, output, record_count)) != Er_NOERROR) {
        // The terminal was told that every record is stored, and may clear them.
        if (record_count > 0) {
            output.keep([&ctx, record_count](const std::string& kept) {
                const StoredFacts facts{file_length(kept), file_date_time(kept)};
                return description_text(ctx.transfer, facts, record_count);
            });
        } else {
            output.discard();
        }
    }
    output.remove_stale_temporaries();
    return result;
}

ResultCode commit_received_pair(FilesContext& ctx, ReceivedOutput& output,
                                std::int32_t record_count) {
    ReceivedFile& file = output.file();
    bool stored = output.finish_file();
    if (stored && output.described()) {
        // The file is on the disk: its length and date are those it keeps under its final name.
        const StoredFacts facts{file.length(), file.date_time()};
        stored = output.finish_description(description_text(ctx.transfer, facts, record_count));
    }
    // The spool's entry is made before the pair takes its names, and joins the spool after: a
    // receive killed between the two is found at the next start, and loaded once.
    SpoolStage stage(ctx);
    const bool spooled = !ctx.files.spool.folder.empty() && output.described();
    ResultCode result = stored ? Er_NOERROR : failure_result(ctx);
    if (result == Er_NOERROR && spooled && !stage.make(output, record_count)) {
        result = failure_result(ctx);
    }
    if (result == Er_NOERROR) {
        result = output.put_in_place();
    }
    if (result == Er_NOERROR && spooled) {
        stage.promote(ctx.spooled);
    }
    return result;
}
