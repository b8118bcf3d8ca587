#include "kept_older.h"

#include <cerrno>
#include <optional>

#include "dos_file.h"
#include "files_context.h"
#include "received_file.h"
#include "second_name.h"
#include "temporary_names.h"

bool KeptOlder::keep(const std::string& path) {
    path_ = path;
    aside_.clear();
    const std::optional<EntryKind> kind = os_entry_kind(path);
    if (!kind) {
        note_file_cause(ctx_, path, errno);
        return false;
    }
    kind_ = *kind;
    if (kind_ == EntryKind::folder) {
        note_file_cause(ctx_, path, EISDIR);
        return false;
    }
    if (kind_ == EntryKind::other) {
        ctx_.causes.note(path, NOT_A_FILE);
        return false;
    }
    if (kind_ == EntryKind::regular) {
        aside_ = second_name_aside(ctx_, path);
        return !aside_.empty();
    }
    if (kind_ == EntryKind::link) {
        aside_ = temporary_name_for(path);
        if (!rename_file(path, aside_, &ctx_.files.file_faults)) {
            note_file_cause(ctx_, path, errno);
            aside_.clear();
            return false;
        }
    }
    return true;
}

void KeptOlder::restore(bool replaced) {
    if (kind_ == EntryKind::link || (kind_ == EntryKind::regular && replaced)) {
        rename_file(aside_, path_, &ctx_.files.file_faults);
        aside_.clear();
    } else if (kind_ == EntryKind::absent && replaced) {
        remove_file(path_);
    }
}

void KeptOlder::drop() {
    if (!aside_.empty()) {
        remove_file(aside_);
        aside_.clear();
    }
}
