#pragma once

#include <string>

#include "dos_file.h"

// The output file of a receive. It is written under a new temporary name beside its final name,
// so that a receive that fails leaves the directory exactly as it was: only commit() puts it in
// place, over an older file of the same name.
class ReceivedFile {
  public:
    ReceivedFile() = default;
    ReceivedFile(const ReceivedFile&) = delete;
    ReceivedFile& operator=(const ReceivedFile&) = delete;
    ~ReceivedFile();  // discards what was not committed

    // Creates the temporary file; FileError::none on success.
    FileError create(const std::string& final_path, bool binary);
    bool is_open() const { return stream_.is_open(); }
    DosFile& stream() { return stream_; }
    const std::string& final_path() const { return final_path_; }

    // Flushes to disk, closes and renames over the final name; false (and nothing left behind)
    // when any step fails.
    bool commit();
    // Closes and removes the temporary file.
    void discard();

  private:
    DosFile stream_;
    std::string final_path_;
    std::string temp_path_;
};
