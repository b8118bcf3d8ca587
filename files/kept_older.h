#pragma once

#include <string>

#include "os_files.h"

struct FilesContext;

// What stood under a name before a commit changes it, kept so that the name can be made as it
// was when a later step fails. A regular file gets a second name (second_name.h) and stays where
// it is until it is replaced; a symbolic link is moved aside, for it is never followed; where
// nothing stood, coming back means removing what took the name. Only while the folder is locked
// (os_lock_folder): what is kept aside bears no lock of its own.
class KeptOlder {
  public:
    explicit KeptOlder(FilesContext& ctx) : ctx_(ctx) {}
    KeptOlder(const KeptOlder&) = delete;
    KeptOlder& operator=(const KeptOlder&) = delete;

    // false, with the cause noted, when it cannot be kept (a folder or a device stands there).
    bool keep(const std::string& path);
    // Makes the name as it was: replaced tells whether something has taken it since.
    void restore(bool replaced);
    // Forgets the way back.
    void drop();

  private:
    FilesContext& ctx_;
    std::string path_;
    EntryKind kind_ = EntryKind::absent;
    std::string aside_;
};
