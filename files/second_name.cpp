#include "second_name.h"

#include <cerrno>
#include <optional>

#include "files_context.h"
#include "os_files.h"
#include "received_file.h"
#include "temporary_names.h"

namespace {

constexpr std::size_t COPY_CHUNK = 4096;

std::string copy_aside(FilesContext& ctx, const std::string& path) {
    ReceivedFile copy(ctx);
    // A folder that takes no new file would have the copy written over the file itself.
    if (copy.prepare(path, true) != FileError::none || copy.in_place() != InPlace::no) {
        return "";
    }
    return copy_into(ctx, path, copy) && copy.finish() ? copy.put_aside() : "";
}

}  // namespace

bool copy_into(FilesContext& ctx, const std::string& from, ReceivedFile& copy) {
    DosFile older;
    if (!older.open(from, DosFile::Mode::read, true)) {
        note_file_cause(ctx, from, older.system_error());
        return false;
    }
    for (;;) {
        std::uint8_t chunk[COPY_CHUNK];
        std::size_t count = 0;
        for (int c; count < sizeof chunk && (c = older.getc()) != EOF;) {
            chunk[count++] = static_cast<std::uint8_t>(c);
        }
        if (older.error()) {
            note_file_cause(ctx, from, older.system_error());
            return false;
        }
        if (count == 0) {
            return true;
        }
        if (copy.write(chunk, count) != count) {
            copy.note_failure();
            return false;
        }
    }
}

bool copy_file(FilesContext& ctx, const std::string& from, const std::string& to) {
    ReceivedFile copy(ctx);
    return copy.prepare(to, true) == FileError::none && copy.in_place() == InPlace::no &&
           copy_into(ctx, from, copy) && copy.finish() && copy.put_in_place();
}

std::string second_name_aside(FilesContext& ctx, const std::string& path) {
    const std::optional<EntryKind> kind = os_entry_kind(path);
    if (!kind) {
        note_file_cause(ctx, path, errno);
        return "";
    }
    for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        std::string aside = temporary_name_for(path);
        if (os_link(path, aside, &ctx.files.file_faults)) {
            return aside;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    if (*kind != EntryKind::regular) {
        ctx.causes.note(path, "no second name can be made for a symbolic link here",
                        "the file system takes no hard links");
        return "";
    }
    return copy_aside(ctx, path);
}
