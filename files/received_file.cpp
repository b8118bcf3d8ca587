#include "received_file.h"

#include <cerrno>
#include <utility>

#include "base/system_text.h"
#include "files_context.h"
#include "os_files.h"
#include "temporary_names.h"

namespace {

// Where the folder refuses a new file but might still let an older one be written.
bool refused_by_folder(int error_number) {
    return error_number == EACCES || error_number == EPERM;
}

std::string folder_of(const std::string& path) {
    const std::string directory = directory_of(path);
    return directory.empty() ? "." : directory;
}

}  // namespace

void note_file_cause(Causes& causes, const std::string& what, int error_number) {
    causes.note(what, system_text(error_number));
}

ReceivedFile::ReceivedFile(FilesContext& ctx) : ctx_(ctx), stream_(&ctx.files.file_faults) {}

ReceivedFile::~ReceivedFile() {
    discard();
}

FileError ReceivedFile::prepare(const std::string& final_path, bool binary) {
    discard();
    final_path_ = final_path;
    const std::optional<EntryKind> kind = os_entry_kind(final_path);
    if (!kind) {
        const int error_number = errno;
        note_file_cause(ctx_.causes, final_path, error_number);
        return file_error_from_errno(error_number);
    }
    if (*kind == EntryKind::folder) {
        note_file_cause(ctx_.causes, final_path, EISDIR);
        return FileError::other;
    }
    if (*kind == EntryKind::other) {
        ctx_.causes.note(final_path, NOT_A_FILE);
        return FileError::other;
    }
    if (*kind == EntryKind::regular && !os_may_write(final_path)) {
        note_file_cause(ctx_.causes, final_path, EACCES);
        return FileError::access_denied;
    }
    if (create_temporary(binary)) {
        return FileError::none;
    }
    const int error_number = stream_.system_error();
    if (*kind == EntryKind::regular && refused_by_folder(error_number)) {
        if (stream_.open_for_overwrite(final_path, binary)) {
            in_place_ = true;
            return FileError::none;
        }
        note_failure();
        return stream_.last_error();
    }
    if (refused_by_folder(error_number) || error_number == EROFS) {
        ctx_.causes.note(folder_of(final_path),
                         system_text(error_number) + ": no file may be created in it",
                         "receive into a folder that you may write to");
    } else {
        note_file_cause(ctx_.causes, folder_of(final_path), error_number);
    }
    return file_error_from_errno(error_number);
}

bool ReceivedFile::create_temporary(bool binary) {
    // A new name each time, with exclusive creation, so that nothing that exists is ever
    // written over before put_in_place().
    for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        std::string candidate = temporary_name_for(final_path_);
        if (stream_.create_new(candidate, binary)) {
            temp_path_ = std::move(candidate);
            return true;
        }
        if (stream_.last_error() != FileError::already_exists) {
            return false;
        }
    }
    return false;
}

std::size_t ReceivedFile::write(const void* bytes, std::size_t count) {
    overwritten_ = overwritten_ || (in_place_ && count > 0);
    return stream_.write(bytes, count);
}

void ReceivedFile::note_failure() const {
    note_file_cause(ctx_.causes, final_path_, stream_.system_error());
}

bool ReceivedFile::finish() {
    const bool ended = in_place_ ? stream_.truncate_here() : stream_.take_attributes(final_path_);
    if (!ended || !stream_.flush(true)) {
        note_failure();
        return false;
    }
    return true;
}

bool ReceivedFile::put_in_place() {
    if (!stream_.close()) {
        note_failure();
        discard();
        return false;
    }
    if (in_place_) {
        return true;
    }
    if (!rename_file(temp_path_, final_path_, &ctx_.files.file_faults)) {
        note_file_cause(ctx_.causes, final_path_, errno);
        discard();
        return false;
    }
    temp_path_.clear();
    os_sync_directory(directory_of(final_path_));
    return true;
}

std::string ReceivedFile::put_aside() {
    if (in_place_ || !stream_.close()) {
        note_failure();
        discard();
        return "";
    }
    return std::exchange(temp_path_, std::string());
}

void ReceivedFile::discard() {
    if (in_place_ && overwritten_ && stream_.is_open()) {
        stream_.rewind();
        stream_.truncate_here();
        ctx_.causes.note(final_path_,
                         "emptied: its folder takes no new file, so it was written over");
    }
    stream_.close();
    if (!temp_path_.empty()) {
        remove_file(temp_path_);
        temp_path_.clear();
    }
    in_place_ = false;
    overwritten_ = false;
}
