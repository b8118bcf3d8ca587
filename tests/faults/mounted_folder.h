#pragma once

#include <string>

// A file system mounted over a folder for the length of a test, and unmounted after it. Only
// root may mount; where the system refuses, the mount calls return false and why() says why.
class MountedFolder {
  public:
    MountedFolder() = default;
    MountedFolder(const MountedFolder&) = delete;
    MountedFolder& operator=(const MountedFolder&) = delete;
    ~MountedFolder();

    // An empty tmpfs of `bytes` over the folder.
    bool small_tmpfs(const std::string& folder, unsigned long bytes);
    // The folder over itself, read-only: what is in it stays readable, nothing can be created.
    bool read_only(const std::string& folder);
    const std::string& why() const { return why_; }

  private:
    bool failed(const char* what);

    std::string folder_;
    std::string why_;
};

bool running_as_root();

// Writes into the file named until its disk has no room left; false when the writing stopped
// for another reason.
bool fill_the_disk(const std::string& filler);
// Writes into the file named until its disk has only `bytes` left; false when it cannot.
bool leave_free(const std::string& filler, unsigned long bytes);
