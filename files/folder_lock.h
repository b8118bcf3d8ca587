#pragma once

#include <cstdint>
#include <string>

#include "os_files.h"

// The lock of os_lock_folder for as long as it lives.
class FolderLock {
  public:
    explicit FolderLock(const std::string& directory) : lock_(os_lock_folder(directory)) {}
    ~FolderLock() { os_unlock_folder(lock_); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    std::intptr_t lock_;
};
