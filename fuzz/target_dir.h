#pragma once

#include <map>
#include <string>

#include "tests/support/temp_dir.h"

using Files = std::map<std::string, std::string>;

// The older files that every receive finds in its target directory.
inline const Files older_files = {
    {"DATA.TXT", "an older data file\r\n"},
    {"DATA.FLD", "* an older description\r\nfields 5\r\n"},
    {"PROG.PD3", "an older program\r\n"},
};

// A fresh target directory for one receive, inside a fresh parent that holds nothing else, with
// the older files already in it.
class TargetDir {
  public:
    TargetDir();

    // The target directory, with its trailing separator.
    std::string path() const;
    // Every file of the target directory with its bytes.
    Files files() const;
    // Nothing was written beside the target directory, and no directory was made inside it.
    bool outside_untouched() const;
    // The target directory holds exactly the older files, unchanged, and nothing else.
    bool as_before() const;

  private:
    TempDir parent_;
};
