#include "received_output.h"

#include <cerrno>

#include "base/cause.h"
#include "os_files.h"
#include "temporary_names.h"

namespace {

constexpr std::size_t COPY_CHUNK = 4096;

// What stood under the name of the file that is put in place first, so that it can come back
// when the second cannot take its name. A regular file is copied aside (it stays where it is
// until it is replaced); a symbolic link is moved aside, for it is never followed; where nothing
// stood, coming back means removing the new file.
class KeptOlder {
  public:
    bool keep(const std::string& path);
    // Makes the name as it was: replaced tells whether the new file has taken it since.
    void restore(bool replaced);
    void drop();

  private:
    bool copy(const std::string& path);

    std::string path_;
    EntryKind kind_ = EntryKind::absent;
    ReceivedFile copy_;
    std::string aside_;
};

bool KeptOlder::keep(const std::string& path) {
    path_ = path;
    const std::optional<EntryKind> kind = os_entry_kind(path);
    if (!kind) {
        note_file_cause(path, errno);
        return false;
    }
    kind_ = *kind;
    if (kind_ == EntryKind::regular) {
        return copy(path);
    }
    if (kind_ == EntryKind::link) {
        aside_ = temporary_name_for(path);
        if (!rename_file(path, aside_)) {
            note_file_cause(path, errno);
            aside_.clear();
            return false;
        }
    }
    return true;
}

bool KeptOlder::copy(const std::string& path) {
    DosFile older;
    if (!older.open(path, DosFile::Mode::read, true)) {
        note_file_cause(path, older.system_error());
        return false;
    }
    if (copy_.prepare(path, true) != FileError::none || copy_.in_place()) {
        return false;
    }
    for (;;) {
        std::uint8_t chunk[COPY_CHUNK];
        std::size_t count = 0;
        for (int c; count < sizeof chunk && (c = older.getc()) != EOF;) {
            chunk[count++] = static_cast<std::uint8_t>(c);
        }
        if (older.error()) {
            note_file_cause(path, older.system_error());
            return false;
        }
        if (count == 0) {
            break;
        }
        if (copy_.write(chunk, count) != count) {
            copy_.note_failure();
            return false;
        }
    }
    return copy_.finish();
}

void KeptOlder::restore(bool replaced) {
    if (kind_ == EntryKind::regular && replaced) {
        copy_.put_in_place();
    } else if (kind_ == EntryKind::link) {
        rename_file(aside_, path_);
        aside_.clear();
    } else if (kind_ == EntryKind::absent && replaced) {
        remove_file(path_);
    }
}

void KeptOlder::drop() {
    copy_.discard();
    if (!aside_.empty()) {
        remove_file(aside_);
        aside_.clear();
    }
}

}  // namespace

FileError ReceivedOutput::prepare(const std::string& file_path, const std::string& description_path,
                                  bool binary) {
    discard();
    remove_stale_temporaries(directory_of(file_path));
    FileError error = file_.prepare(file_path, binary);
    described_ = !description_path.empty();
    if (error == FileError::none && described_) {
        error = description_.prepare(description_path, false);
        // A folder takes new files or it does not: one written aside and one over its older
        // file could not be committed together.
        if (error == FileError::none && description_.in_place() != file_.in_place()) {
            note_cause(description_path, "its folder took the received file but not this one");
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
    if (!described_ || file_.in_place()) {
        return (!described_ || description_.put_in_place()) && file_.put_in_place();
    }
    // The description goes first: its older file is the small one to keep a way back for.
    KeptOlder older;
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
