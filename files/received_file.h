#pragma once

#include <cstddef>
#include <string>

#include "base/cause.h"
#include "dos_file.h"

struct FilesContext;

// One file that a receive puts in place. Where its folder takes new files, it is written under a
// temporary name beside its final name and takes that name only in put_in_place(), so that a
// failure changes nothing. Where the folder takes no new file but the older file may be written,
// it is written over the older file, the only way left: a failure after the first bytes then
// costs the older file.
class ReceivedFile {
  public:
    // Its causes go to the transfer's context, and its operations count against its faults.
    explicit ReceivedFile(FilesContext& ctx);
    ReceivedFile(const ReceivedFile&) = delete;
    ReceivedFile& operator=(const ReceivedFile&) = delete;
    ~ReceivedFile();  // discards what was not put in place

    // At the heading: whether the final name can take the file (nothing there, or a regular file
    // that this user may write, or a symbolic link, which is replaced and never followed), with
    // its temporary file made, or the older file opened to be written over. Changes nothing that
    // exists. FileError::none, or why not, with the cause noted.
    FileError prepare(const std::string& final_path, bool binary);
    bool is_open() const { return stream_.is_open(); }
    bool in_place() const { return in_place_; }
    const std::string& final_path() const { return final_path_; }
    // Where the bytes are written until put_in_place(); empty for a file written over.
    const std::string& temporary_path() const { return temp_path_; }

    // Bytes written (text mode counts the bytes given, before LF became CR LF); on a shortfall
    // last_error() tells why, and note_failure() notes it as the cause.
    std::size_t write(const void* bytes, std::size_t count);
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
    // already. false, with the cause noted and the temporary file removed, when that fails.
    bool put_in_place();
    // Closes the temporary file and hands its name over: the caller puts it where it belongs.
    // Empty, with the cause noted, when it cannot be closed or the file was written over.
    std::string put_aside();
    // Removes the temporary file. A file written over that has lost its older contents cannot be
    // removed (its folder takes no change) and is emptied, so that no part of a file stays.
    void discard();

  private:
    bool create_temporary(bool binary);

    FilesContext& ctx_;
    DosFile stream_;
    std::string final_path_;
    std::string temp_path_;  // empty unless a temporary file is being written
    bool in_place_ = false;
    bool overwritten_ = false;  // in place: bytes have gone to the older file
};

// The cause of a name that a device, a pipe or a socket takes.
inline constexpr const char* NOT_A_FILE = "not a regular file (a device, a pipe or a socket)";

// Notes the system's text for the error number as the cause, for what (a file or a folder).
void note_file_cause(Causes& causes, const std::string& what, int error_number);
