#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result_code.h"
#include "serial/clock.h"

struct FilesContext;

// The longest a receive waits for the lock of a folder that another receive (or another program)
// holds: another receive holds it only for the few renames of its commit.
inline constexpr Millis FOLDER_LOCK_WAIT_MS = 2000;

// The locks of os_try_lock_folder on the folders of a receive, for as long as it lives.
class FolderLocks {
  public:
    FolderLocks() = default;
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;
    ~FolderLocks() { release(); }

    // Takes the lock of every folder given, each once however it is spelt, in an order of their
    // own so that two receives into the same folders never wait for each other. While another
    // process holds one, it waits, serving the front end (Abort, Ctrl-C, the time limit), at most
    // FOLDER_LOCK_WAIT_MS in all. 0; Er_PATH with the cause (the holder) noted when the wait ran
    // out; the stop's result when a stop was asked meanwhile; then no lock is held. A folder that
    // takes no lock at all (a file system without them) is worked in without one.
    ResultCode take(FilesContext& ctx, const std::vector<std::string>& folders);
    // Takes the folder's lock only when no other process holds it now: false when one does.
    bool take_if_free(const std::string& folder);
    void release();

  private:
    std::vector<std::intptr_t> held_;
};
