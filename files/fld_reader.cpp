#include "fld_reader.h"

#include <filesystem>

#include "text_case.h"

FldReader fld_reader;

namespace {

ResultCode settle_record_len() {
    FieldLayout& layout = transfer.layout;
    if (transfer.file_kind != KIND_DATA) {
        layout.record_len = program_record_len(transfer.file_kind);
        return Er_NOERROR;
    }
    layout.field_total = 0;
    for (int i = 0; i < layout.field_count; ++i) {
        layout.field_total = static_cast<std::uint16_t>(layout.field_total + layout.field_len[i]);
    }
    if (layout.field_total + layout.field_count > MAX_RECORD_SPAN) {
        return Er_RECLEN;
    }
    layout.record_len = layout.field_total;
    return Er_NOERROR;
}

}  // namespace

ResultCode prepare_layout() {
    if (!transfer.has_fname) {
        return Er_NOERROR;
    }
    if (transfer.file_kind == KIND_DATA && transfer.layout.field_count == 0) {
        // A data file named like a description has none of its own.
        if (transfer.paths.ext != FLD_EXT && read_fld() == Er_NOFIELDLEN) {
            return Er_NOFIELDLEN;
        }
        if (transfer.layout.field_count == 0) {
            if (const ResultCode result = ask_field_lengths()) {
                return result;
            }
        }
    }
    return settle_record_len();
}

ResultCode read_fld() {
    // A data file that is not there is reported by the send itself, not as a missing description.
    DosFile data;
    if (!data.open(transfer.given_path, DosFile::Mode::read, false)) {
        return Er_NOERROR;
    }
    data.close();

    fld_reader.own_name = transfer.paths.fname + transfer.paths.ext;
    const std::optional<std::string> fld_path = find_fld_beside(transfer.paths);
    DosFile fld;
    if (!fld_path || !fld.open(*fld_path, DosFile::Mode::read, false)) {
        return Er_NOERROR;
    }
    int state = FLD_ANY;
    while (state <= FLD_OWN) {
        state = fld_handlers[state](fld);
    }
    return state == FLD_DONE ? Er_NOERROR : Er_NOFIELDLEN;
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
