#include "received_output.h"

#include <algorithm>
#include <cerrno>

#include "base/system_text.h"
#include "files_context.h"
#include "folder_lock.h"
#include "kept_older.h"
#include "older_backups.h"
#include "temporary_names.h"

namespace {

// A new file that holds the text, in text mode, whole and on the disk, with the permissions of the
// file it stands for; false (errno set) with nothing left when it cannot be written.
bool write_new_file(FilesContext& ctx, const std::string& path, const std::string& text,
                    const std::string& stands_for) {
    DosFile file(&ctx.files.file_faults);
    if (!file.create_new(path, false)) {
        return false;
    }
    const bool written = file.write(text.data(), text.size()) == text.size() &&
                         file.take_attributes(stands_for) && file.flush(true) && file.close();
    if (!written) {
        const int error_number = file.system_error();
        file.close();
        remove_file(path);
        errno = error_number;
    }
    return written;
}

// The last line of a description, the one that the lengths of the fields stand on, as a cause
// shows it: "fields 6 20 5".
std::string field_line_of(const std::string& text) {
    const std::size_t end = text.find_last_not_of('\n');
    std::string line = text.substr(0, end + 1);
    line = line.substr(line.find_last_of('\n') + 1);
    std::replace(line.begin(), line.end(), '\t', ' ');
    return line;
}

}  // namespace

ResultCode failure_result(const FilesContext& ctx) {
    return ctx.first_file_error == FileError::device_full ? Er_DISKFULL : Er_PATH;
}

FileError ReceivedOutput::prepare(const std::string& file_path, const std::string& description_path,
                                  bool binary, const BackupPlan& backups) {
    discard();
    FileError error = file_.prepare(file_path, binary);
    described_ = !description_path.empty();
    backups_ = backups;
    const bool in_place = file_.in_place() != InPlace::no;
    if (error == FileError::none && in_place && backups.control != BackupControl::none) {
        ctx_.causes.note(file_path, "no backup of it can be made: its folder takes no new file",
                         "receive into a folder that you may write to, or without --backup");
        error = FileError::access_denied;
    }
    if (error == FileError::none && described_) {
        error = description_.prepare(description_path, false);
        // A folder takes new files or it does not: one written aside and one over its older
        // file could not be committed together.
        if (error == FileError::none && (description_.in_place() != InPlace::no) != in_place) {
            ctx_.causes.note(description_path,
                             "its folder took the received file but not this one");
            error = FileError::other;
        }
    }
    // A suffix such as .FLD would keep the older data file under the new description's name.
    if (error == FileError::none && described_ && backups.control != BackupControl::none &&
        backups.control != BackupControl::numbered &&
        file_.final_path() + backups.suffix == description_.final_path()) {
        ctx_.causes.note(description_path,
                         "the simple backup of " + file_path + " would take its name",
                         "choose another --suffix");
        error = FileError::other;
    }
    if (error != FileError::none) {
        discard();
    }
    return error;
}

bool ReceivedOutput::write_file_over_older() {
    return backups_.control == BackupControl::none && file_.write_over_older();
}

bool ReceivedOutput::finish_description(const std::string& text) {
    if (description_.write(text.data(), text.size()) != text.size()) {
        description_.note_failure();
        return false;
    }
    return description_.finish();
}

ResultCode ReceivedOutput::put_in_place() {
    if (file_.in_place() == InPlace::folder_refuses) {
        // Both are written over already: nothing to rename, and no backup.
        const bool placed = (!described_ || description_.put_in_place()) && file_.put_in_place();
        return placed ? Er_NOERROR : failure_result(ctx_);
    }
    // Another receive into these folders neither cleans up what is kept aside here nor commits
    // its own pair between these steps.
    FolderLocks locks;
    if (const ResultCode result = locks.take(ctx_, folders()); result != Er_NOERROR) {
        return result;
    }
    std::vector<std::string> replaced = {file_.final_path()};
    if (described_) {
        replaced.push_back(description_.final_path());
    }
    OlderBackups backups(ctx_);
    if (backups_.control != BackupControl::none && !backups.make(backups_, replaced)) {
        return failure_result(ctx_);
    }
    if (!commit_pair()) {
        backups.undo();
        return failure_result(ctx_);
    }
    backups.keep();
    return Er_NOERROR;
}

bool ReceivedOutput::commit_pair() {
    if (!described_) {
        return file_.put_in_place();
    }
    // The description goes first: its older file is the small one to keep a way back for.
    KeptOlder older(ctx_);
    if (!older.keep(description_.final_path())) {
        older.drop();
        return false;
    }
    if (!description_.put_in_place()) {
        older.restore(false);
        older.drop();
        return false;
    }
    if (!file_.put_in_place()) {
        older.restore(true);
        older.drop();
        return false;
    }
    older.drop();
    return true;
}

void ReceivedOutput::keep(const std::function<std::string(const std::string&)>& describe) {
    std::string tag;
    std::string kept;
    for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS && kept.empty(); ++attempt) {
        tag = random_chars();
        kept = file_.keep(tag);
        if (kept.empty() && errno != EEXIST) {
            break;
        }
    }
    if (kept.empty()) {
        ctx_.causes.warn(
            file_.final_path(),
            "the records that the terminal was told are stored are lost: " + system_text(errno));
        discard();
        return;
    }
    description_.discard();
    std::string what = "holds the records that the terminal was told are stored";
    std::string names = file_name_of(file_.name());
    if (described_) {
        // Beside the records, where the file system has taken their file.
        const std::string path = kept_name_for(
            directory_of(file_.final_path()) + file_name_of(description_.name()), tag);
        const std::string text = describe(kept);
        if (write_new_file(ctx_, path, text, description_.final_path())) {
            what += ", and " + path + " their description";
        } else {
            what += "; their description could not be written (" + system_text(errno) +
                    "): " + field_line_of(text);
        }
        names += " and " + file_name_of(description_.name());
    }
    ctx_.causes.warn(kept, what, "give them their names (" + names + ") again to use them");
}

void ReceivedOutput::discard() {
    file_.discard();
    description_.discard();
}

void ReceivedOutput::remove_stale_temporaries() {
    ::remove_stale_temporaries(directory_of(file_.name()));
    // Beside the file that a link leads to, only the temporary files of that file are ours.
    for (const ReceivedFile* received : {&file_, &description_}) {
        if (!received->name().empty() && received->final_path() != received->name()) {
            remove_stale_temporaries_of(received->final_path());
        }
    }
}

std::vector<std::string> ReceivedOutput::folders() const {
    std::vector<std::string> folders = {directory_of(file_.final_path())};
    if (described_) {
        folders.push_back(directory_of(description_.final_path()));
    }
    return folders;
}
