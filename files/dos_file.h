#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "file_faults.h"
#include "free_space.h"

// Why a file operation failed, in the classes the program tells apart.
enum class FileError {
    none,
    not_found,       // the file, its directory or its drive does not exist
    access_denied,   // denied, locked, shared, too many open files, bad handle
    device_full,     // no space left on the device
    already_exists,  // a file that had to be new exists
    other,
};

FileError file_error_from_errno(int error_number);

struct DosDateTime {
    unsigned year, month, day, hour, minute, second;  // second even, as the DOS date keeps it
};

// A buffered stream with the DOS file semantics on every platform. Text mode: CR LF reads as LF,
// reading ends at the first 0x1A, LF is written as CR LF. Binary mode: bytes as stored.
class DosFile {
  public:
    enum class Mode { read, write };

    DosFile() = default;
    // A stream whose operations that create or change the file count against the faults.
    explicit DosFile(FileFaults* faults) : faults_(faults) {}
    DosFile(DosFile&& other) noexcept;
    DosFile& operator=(DosFile&& other) noexcept;
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;
    ~DosFile();

    // Opens for reading, or creates (emptying an existing file) for writing.
    bool open(const std::string& path, Mode mode, bool binary);
    // Creates a new file for writing; fails with already_exists when the name is taken.
    bool create_new(const std::string& path, bool binary);
    // Opens an existing file for writing over it from its start; truncate_here() cuts off what
    // is left of the older contents.
    bool open_for_overwrite(const std::string& path, bool binary);
    bool is_open() const { return file_ != nullptr; }
    FileError last_error() const { return error_; }
    // The errno of the last failure, for the system's own words.
    int system_error() const { return system_error_; }

    // One byte, or EOF at the end of the data or on a read error (error() tells which).
    int getc();
    // As fgets: at most size - 1 bytes up to and including LF, zero-terminated; false when
    // nothing could be read.
    bool gets(char* buffer, int size);
    bool error() const;
    // Back to the start, clearing the end-of-file and error state.
    bool rewind();
    // Of the file as stored (bytes still buffered for writing not counted).
    std::optional<std::int64_t> length() const;
    std::optional<DosDateTime> date_time() const;

    // Bytes written (text mode counts the bytes given, before LF became CR LF).
    std::size_t write(const void* bytes, std::size_t count);
    // Pushes buffered bytes to the operating system and, with to_disk, to the device; false also
    // when an earlier write failed.
    bool flush(bool to_disk);
    // Ends the file after the bytes written so far.
    bool truncate_here();
    // Gives the file the permissions, owner and group of the older file it is to replace.
    bool take_attributes(const std::string& older);
    // false when the last buffered bytes, or any written before, could not be written.
    bool close();

  private:
    bool adopt(std::FILE* file, bool binary);
    std::size_t put(const std::uint8_t* bytes, std::size_t count);
    void note_failure();

    std::FILE* file_ = nullptr;
    FileFaults* faults_ = nullptr;
    bool binary_ = false;
    bool at_end_ = false;  // text mode met 0x1A
    FileError error_ = FileError::none;
    int system_error_ = 0;
};

std::optional<std::int64_t> file_length(const std::string& path);
std::optional<DosDateTime> file_date_time(const std::string& path);
// The room left on the file system that holds the directory ("" is the current directory).
std::optional<FreeSpace> free_space(const std::string& directory);
bool remove_file(const std::string& path);
// Replaces a file of the new name; counts against the faults (nullptr: none).
bool rename_file(const std::string& from, const std::string& to, FileFaults* faults);
