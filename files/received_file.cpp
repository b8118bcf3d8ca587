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

constexpr const char* LEAD_TO_A_FILE = "make it lead to a file, or remove it";

}  // namespace

void note_file_cause(FilesContext& ctx, const std::string& what, int error_number) {
    if (!ctx.causes.failure_noted()) {
        ctx.first_file_error = file_error_from_errno(error_number);
    }
    ctx.causes.note(what, system_text(error_number));
}

ReceivedFile::ReceivedFile(FilesContext& ctx) : ctx_(ctx), stream_(&ctx.files.file_faults) {}

ReceivedFile::~ReceivedFile() {
    discard();
}

FileError ReceivedFile::prepare(const std::string& name, bool binary) {
    discard();
    name_ = name;
    final_path_ = name;
    binary_ = binary;
    older_length_.reset();
    std::optional<EntryKind> kind = os_entry_kind(name);
    const bool linked = kind == EntryKind::link;
    if (linked) {
        if (const FileError error = follow_link(); error != FileError::none) {
            return error;
        }
        kind = os_entry_kind(final_path_);
    }
    if (!kind) {
        const int error_number = errno;
        note_file_cause(ctx_, final_path_, error_number);
        return file_error_from_errno(error_number);
    }
    if (*kind == EntryKind::folder) {
        if (linked) {
            ctx_.causes.note(name_, "a symbolic link to the folder " + final_path_, LEAD_TO_A_FILE);
        } else {
            note_file_cause(ctx_, final_path_, EISDIR);
        }
        return FileError::other;
    }
    if (*kind == EntryKind::other) {
        ctx_.causes.note(final_path_, NOT_A_FILE);
        return FileError::other;
    }
    if (*kind == EntryKind::regular) {
        if (!os_may_write(final_path_)) {
            note_file_cause(ctx_, final_path_, EACCES);
            return FileError::access_denied;
        }
        older_length_ = file_length(final_path_);
    }
    if (create_temporary()) {
        return FileError::none;
    }
    const int error_number = stream_.system_error();
    // What a link leads to is never written over for a folder that takes no new file: the link
    // stands for a place of the site's, where a failed receive must not cost the file.
    if (*kind == EntryKind::regular && !linked && refused_by_folder(error_number)) {
        if (stream_.open_for_overwrite(final_path_, binary_)) {
            in_place_ = InPlace::folder_refuses;
            return FileError::none;
        }
        note_failure();
        return stream_.last_error();
    }
    if (refused_by_folder(error_number) || error_number == EROFS) {
        ctx_.causes.note(folder_of(final_path_),
                         system_text(error_number) + ": no file may be created in it",
                         "receive into a folder that you may write to");
    } else {
        note_file_cause(ctx_, folder_of(final_path_), error_number);
    }
    return file_error_from_errno(error_number);
}

FileError ReceivedFile::follow_link() {
    const std::optional<std::string> target = os_link_target(name_);
    if (target) {
        final_path_ = *target;
        return FileError::none;
    }
    const int error_number = errno;
    if (error_number == ENOENT) {
        ctx_.causes.note(name_, "a symbolic link that leads to nothing", LEAD_TO_A_FILE);
        return FileError::not_found;
    }
    note_file_cause(ctx_, name_, error_number);
    return file_error_from_errno(error_number);
}

bool ReceivedFile::create_temporary() {
    // A new name each time, with exclusive creation, so that nothing that exists is ever
    // written over before put_in_place().
    for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        std::string candidate = temporary_name_for(final_path_);
        if (stream_.create_new(candidate, binary_)) {
            temp_path_ = std::move(candidate);
            return true;
        }
        if (stream_.last_error() != FileError::already_exists) {
            return false;
        }
    }
    return false;
}

bool ReceivedFile::write_over_older() {
    if (!older_length_ || in_place_ != InPlace::no) {
        return false;
    }
    // The result tells of the lack of room: an older file that cannot be opened so is no more.
    DosFile older(&ctx_.files.file_faults);
    if (!older.open_for_overwrite(final_path_, binary_)) {
        return false;
    }
    stream_.close();
    remove_file(temp_path_);
    temp_path_.clear();
    stream_ = std::move(older);
    in_place_ = InPlace::disk_room;
    return true;
}

void ReceivedFile::touch_older() {
    // Said once the older file is no longer as it was: a heading refused after all leaves it.
    if (!overwritten_ && in_place_ == InPlace::disk_room) {
        ctx_.causes.warn(final_path_, WRITTEN_OVER, "free some room on its disk");
    }
    overwritten_ = true;
}

std::size_t ReceivedFile::write(const void* bytes, std::size_t count) {
    if (in_place_ != InPlace::no && count > 0) {
        touch_older();
    }
    return stream_.write(bytes, count);
}

bool ReceivedFile::hand_to_system() {
    return stream_.flush(false);
}

void ReceivedFile::note_failure() const {
    note_file_cause(ctx_, final_path_, stream_.system_error());
}

bool ReceivedFile::finish() {
    if (in_place_ != InPlace::no) {
        touch_older();
    }
    const bool ended =
        in_place_ != InPlace::no ? stream_.truncate_here() : stream_.take_attributes(final_path_);
    if (!ended || !stream_.flush(true)) {
        note_failure();
        return false;
    }
    return true;
}

bool ReceivedFile::put_in_place() {
    if (!stream_.close()) {
        note_failure();
        return false;
    }
    if (in_place_ != InPlace::no) {
        return true;
    }
    if (!rename_file(temp_path_, final_path_, &ctx_.files.file_faults)) {
        note_file_cause(ctx_, final_path_, errno);
        return false;
    }
    temp_path_.clear();
    os_sync_directory(directory_of(final_path_));
    return true;
}

std::string ReceivedFile::put_aside() {
    if (in_place_ != InPlace::no || !stream_.close()) {
        note_failure();
        discard();
        return "";
    }
    return std::exchange(temp_path_, std::string());
}

std::string ReceivedFile::keep(const std::string& tag) {
    const bool written_over = in_place_ != InPlace::no;
    const std::string held = written_over ? final_path_ : temp_path_;
    if (held.empty()) {
        errno = ENOENT;
        return "";
    }
    if (stream_.is_open()) {
        // Whatever these say, what the file holds is the most that is left of the records.
        if (written_over) {
            stream_.truncate_here();
        } else {
            stream_.take_attributes(final_path_);
        }
        stream_.close();
    }
    const std::string kept = kept_name_for(final_path_, tag);
    if (os_rename_new(held, kept, &ctx_.files.file_faults)) {
        temp_path_.clear();
        forget();
        return kept;
    }
    if (errno == EEXIST) {
        return "";
    }
    if (written_over) {
        forget();
        return final_path_;
    }
    return "";
}

void ReceivedFile::discard() {
    if (in_place_ != InPlace::no && overwritten_ && stream_.is_open()) {
        stream_.rewind();
        stream_.truncate_here();
        ctx_.causes.warn(final_path_,
                         in_place_ == InPlace::folder_refuses
                             ? "emptied: its folder takes no new file, so it was written over"
                             : "emptied: the disk had room for the new file only in its place, "
                               "so it was written over");
    }
    stream_.close();
    if (!temp_path_.empty()) {
        remove_file(temp_path_);
        temp_path_.clear();
    }
    forget();
}

void ReceivedFile::forget() {
    in_place_ = InPlace::no;
    overwritten_ = false;
}
