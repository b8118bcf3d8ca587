#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/cause.h"
#include "dos_file.h"

struct FilesContext;

// Why a received file is written over its older file instead of beside it.
enum class InPlace {
    no,
    folder_refuses,  // its folder takes no new file, but the older file may be written
    disk_room,       // the disk has room for it only in the older file's place
};

// One file that a receive puts in place. It is written under a temporary name beside its final
// name and takes that name only in put_in_place(), so that a failure changes nothing. A symbolic
// link at the name stays: the file it leads to (at the end of its chain of links) is the final
// name, and the temporary file is written beside that, on its file system. Where the folder takes
// no new file, or the disk has room only in the older file's place, it is written over the older
// file, the only way left: a failure after the first bytes then costs the older file.
class ReceivedFile {
  public:
    // Its causes go to the transfer's context, and its operations count against its faults.
    explicit ReceivedFile(FilesContext& ctx);
    ReceivedFile(const ReceivedFile&) = delete;
    ReceivedFile& operator=(const ReceivedFile&) = delete;
    ~ReceivedFile();  // discards what was not put in place or kept

    // At the heading: whether the name can take the file (nothing there, a regular file that
    // this user may write, or a link that leads to one of those in a folder that takes new
    // files), with its temporary file made, or the older file opened to be written over. Changes
    // nothing that exists. FileError::none, or why not, with the cause noted.
    FileError prepare(const std::string& name, bool binary);
    bool is_open() const { return stream_.is_open(); }
    InPlace in_place() const { return in_place_; }
    // The name asked for, and where the file goes: the name itself, or the file its link leads to.
    const std::string& name() const { return name_; }
    const std::string& final_path() const { return final_path_; }
    // Where the bytes are written until put_in_place(); empty for a file written over.
    const std::string& temporary_path() const { return temp_path_; }
    // The length of the regular file at the final path when prepare() found one.
    std::optional<std::int64_t> older_length() const { return older_length_; }

    // At the heading, when the disk has room for the file only in its older file's place: it is
    // written over that file from its start instead, with a warning, once the first byte goes to
    // it, that the older file could not be kept until the new one was complete. false, nothing
    // changed, when the older file cannot be opened so.
    bool write_over_older();

    // Bytes written (text mode counts the bytes given, before LF became CR LF); on a shortfall
    // last_error() tells why, and note_failure() notes it as the cause.
    std::size_t write(const void* bytes, std::size_t count);
    // Hands what is written to the system, so that a failure shows before the terminal is told.
    bool hand_to_system();
    FileError last_error() const { return stream_.last_error(); }
    void note_failure() const;
    // The file as stored so far: what the description tells of it.
    std::optional<std::int64_t> length() const { return stream_.length(); }
    std::optional<DosDateTime> date_time() const { return stream_.date_time(); }

    // Ends the writing: cuts off what is left of an older file written over, gives a new file
    // the older one's permissions and owner, and puts the bytes on the disk. The file stays open,
    // and so held, until put_in_place(). false, with the cause noted, when a step fails.
    bool finish();
    // The temporary file takes the final name, over an older file; a file written over is there
    // already. false, with the cause noted, when that fails: then discard() or keep() follows.
    bool put_in_place();
    // Closes the temporary file and hands its name over: the caller puts it where it belongs.
    // Empty, with the cause noted, when it cannot be closed or the file was written over.
    std::string put_aside();
    // After a failure to put it in place: keeps what it holds under the kept name of the final
    // path with this tag (temporary_names.h). Returns where it is now: the kept name, the final
    // name when a file written over cannot be renamed there, or empty (errno set: EEXIST when
    // the kept name is taken) when it is lost.
    std::string keep(const std::string& tag);
    // Removes the temporary file. A file written over that has lost its older contents cannot
    // stay as it was, and is emptied, so that no part of a file stays; a warning says so.
    void discard();

  private:
    FileError follow_link();
    bool create_temporary();
    void touch_older();
    void forget();

    FilesContext& ctx_;
    DosFile stream_;
    std::string name_;
    std::string final_path_;
    std::string temp_path_;  // empty unless a temporary file is being written
    bool binary_ = false;
    std::optional<std::int64_t> older_length_;
    InPlace in_place_ = InPlace::no;
    bool overwritten_ = false;  // in place: the older file is no longer as it was
};

// The cause of a name that a device, a pipe or a socket takes.
inline constexpr const char* NOT_A_FILE = "not a regular file (a device, a pipe or a socket)";

// The warning of a file written over its older one for the disk's room.
inline constexpr const char* WRITTEN_OVER =
    "written over the older file: the disk has room for the new one only in its place, so the "
    "older one could not be kept until the new one was complete";

// Notes the system's text for the error number as the cause, for what (a file or a folder); the
// error is the one the transfer's result tells (a full disk or not) when it is the first noted.
void note_file_cause(FilesContext& ctx, const std::string& what, int error_number);
