#include "fld_reader.h"

#include <filesystem>
#include <string>

#include "base/system_text.h"
#include "files_context.h"
#include "text_case.h"

namespace {

ResultCode settle_record_len(FilesContext& ctx) {
    FieldLayout& layout = ctx.transfer.layout;
    if (ctx.transfer.file_kind != KIND_DATA) {
        layout.record_len = program_record_len(ctx.transfer.file_kind);
        return Er_NOERROR;
    }
    layout.field_total = 0;
    for (int i = 0; i < layout.field_count; ++i) {
        layout.field_total = static_cast<std::uint16_t>(layout.field_total + layout.field_len[i]);
    }
    if (layout.field_total + layout.field_count > MAX_RECORD_SPAN) {
        ctx.causes.note("field lengths", std::to_string(layout.field_count) + " fields of " +
                                             std::to_string(layout.field_total) +
                                             " bytes: the lengths and their number add up to more "
                                             "than 255");
        return Er_RECLEN;
    }
    layout.record_len = layout.field_total;
    return Er_NOERROR;
}

constexpr std::size_t QUOTED_LINE_LENGTH = 40;

// A line of the file as a cause shows it: without its line end, cut when long.
std::string quoted_line(const char* line) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    if (text.size() > QUOTED_LINE_LENGTH) {
        text = text.substr(0, QUOTED_LINE_LENGTH) + "...";
    }
    return '"' + text + '"';
}

// Why the reading ended without field lengths, from the state it was in when it stopped.
std::string failure_text(const FilesContext& ctx, int last_state) {
    const std::string line = "line " + std::to_string(ctx.fld_reader.line_number);
    const std::string& own = ctx.fld_reader.own_name;
    switch (ctx.fld_reader.failure) {
        case FldFailure::bad_field_line:
            return line + " is no list of field lengths (1 to 254 each, at most 16): " +
                   quoted_line(ctx.fld_reader.line);
        case FldFailure::second_file_line:
            return line + " begins another section before the field line of " + own;
        default:
            break;
    }
    if (last_state == FLD_OTHER) {
        return "no section for " + own + ": its FILE lines name other files";
    }
    if (last_state == FLD_OWN) {
        return "the section of " + own + " ends without a field line";
    }
    return "no field line in it";
}

}  // namespace

ResultCode prepare_layout(FilesContext& ctx) {
    if (!ctx.transfer.has_fname) {
        return Er_NOERROR;
    }
    if (ctx.transfer.file_kind == KIND_DATA && ctx.transfer.layout.field_count == 0) {
        // A data file named like a description has none of its own.
        if (ctx.transfer.paths.ext != FLD_EXT && read_fld(ctx) == Er_NOFIELDLEN) {
            return Er_NOFIELDLEN;
        }
        if (ctx.transfer.layout.field_count == 0) {
            if (const ResultCode result = ask_field_lengths(ctx)) {
                return result;
            }
        }
    }
    return settle_record_len(ctx);
}

ResultCode read_fld(FilesContext& ctx) {
    // A data file that is not there is reported by the send itself, not as a missing description.
    DosFile data;
    if (!data.open(ctx.transfer.given_path, DosFile::Mode::read, false)) {
        return Er_NOERROR;
    }
    data.close();

    ctx.fld_reader.own_name = ctx.transfer.paths.fname + ctx.transfer.paths.ext;
    const std::optional<std::string> fld_path = find_fld_beside(ctx.transfer.paths);
    if (!fld_path) {
        return Er_NOERROR;
    }
    DosFile fld;
    if (!fld.open(*fld_path, DosFile::Mode::read, false)) {
        // As if there were none; but the lengths are asked for, and the user should know why.
        ctx.causes.warn(*fld_path, "cannot be read (" + system_text(fld.system_error()) +
                                       "), so its field lengths were not used");
        return Er_NOERROR;
    }
    int state = FLD_ANY;
    int last_state = state;
    while (state <= FLD_OWN) {
        last_state = state;
        state = fld_handlers[state](ctx, fld);
    }
    if (state == FLD_DONE) {
        return Er_NOERROR;
    }
    ctx.causes.note(*fld_path, failure_text(ctx, last_state));
    return Er_NOFIELDLEN;
}

std::optional<std::string> find_fld_beside(const TransferPaths& paths) {
    namespace fs = std::filesystem;
    const std::string directory = paths.drive + paths.dir;
    const std::string wanted = paths.fname + FLD_EXT;
    std::error_code error;
    fs::directory_iterator entry(directory.empty() ? fs::path(".") : fs::path(directory), error);
    // On a file system that tells letter case apart, the names differ only in case; the
    // capitalised one wins, else the first in name order, so the choice never depends on the
    // order of the directory.
    std::optional<std::string> found;
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code kind_error;
        if (!equal_ignoring_case(name, wanted) || !entry->is_regular_file(kind_error)) {
            continue;
        }
        if (name == wanted) {
            return directory + name;
        }
        if (!found || name < *found) {
            found = name;
        }
    }
    if (!found) {
        return std::nullopt;
    }
    return directory + *found;
}
