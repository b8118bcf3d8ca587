#include "received_output.h"

#include "files_context.h"
#include "folder_lock.h"
#include "kept_older.h"
#include "older_backups.h"
#include "temporary_names.h"

FileError ReceivedOutput::prepare(const std::string& file_path, const std::string& description_path,
                                  bool binary, const BackupPlan& backups) {
    discard();
    remove_stale_temporaries(directory_of(file_path));
    FileError error = file_.prepare(file_path, binary);
    described_ = !description_path.empty();
    backups_ = backups;
    if (error == FileError::none && file_.in_place() && backups.control != BackupControl::none) {
        ctx_.causes.note(file_path, "no backup of it can be made: its folder takes no new file",
                         "receive into a folder that you may write to, or without --backup");
        error = FileError::access_denied;
    }
    // A suffix such as .FLD would keep the older data file under the new description's name.
    if (error == FileError::none && described_ && backups.control != BackupControl::none &&
        backups.control != BackupControl::numbered &&
        file_path + backups.suffix == description_path) {
        ctx_.causes.note(description_path,
                         "the simple backup of " + file_path + " would take its name",
                         "choose another --suffix");
        error = FileError::other;
    }
    if (error == FileError::none && described_) {
        error = description_.prepare(description_path, false);
        // A folder takes new files or it does not: one written aside and one over its older
        // file could not be committed together.
        if (error == FileError::none && description_.in_place() != file_.in_place()) {
            ctx_.causes.note(description_path,
                             "its folder took the received file but not this one");
            error = FileError::other;
        }
    }
    if (error != FileError::none) {
        discard();
    }
    return error;
}

bool ReceivedOutput::finish_description(const std::string& text) {
    if (description_.write(text.data(), text.size()) != text.size()) {
        description_.note_failure();
        return false;
    }
    return description_.finish();
}

bool ReceivedOutput::put_in_place() {
    if (file_.in_place()) {
        return (!described_ || description_.put_in_place()) && file_.put_in_place();
    }
    // Another receive into the folder neither cleans up what is kept aside here nor commits its
    // own pair between these steps.
    const FolderLock lock(directory_of(file_.final_path()));
    std::vector<std::string> replaced = {file_.final_path()};
    if (described_) {
        replaced.push_back(description_.final_path());
    }
    OlderBackups backups(ctx_);
    if (backups_.control != BackupControl::none && !backups.make(backups_, replaced)) {
        return false;
    }
    if (!commit_pair()) {
        backups.undo();
        return false;
    }
    backups.keep();
    return true;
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

void ReceivedOutput::discard() {
    file_.discard();
    description_.discard();
}
