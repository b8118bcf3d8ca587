#pragma once

#include <map>
#include <string>

#include "tests/support/temp_dir.h"

using Files = std::map<std::string, std::string>;

// The older files that every receive finds in its target directory, each with its bytes; those
// that symbolic links of the site lead to, in places of their own beside the target directory,
// read through the links (LINKED.TXT, LINKED.FLD). A link that leads nowhere (GONE.TXT) and one
// that leads to a folder (SHARED.TXT) are there too, and take no file.
inline const Files older_files = {
    {"DATA.TXT", "an older data file\r\n"},
    {"DATA.FLD", "* an older description\r\nfields 5\r\n"},
    {"PROG.PD3", "an older program\r\n"},
    {"LINKED.TXT", "an older data file of a shared place\r\n"},
    {"LINKED.FLD", "* an older description of a shared place\r\nfields 5\r\n"},
};

// A fresh target directory for one receive, inside a fresh parent that holds nothing else but the
// places its links lead to, with the older files and the links already there.
class TargetDir {
  public:
    TargetDir();

    // The target directory, with its trailing separator.
    std::string path() const;
    // Every file of the target directory with its bytes, read through its links; kept files
    // (NAME.XXXXXX.kept) aside.
    Files files() const;
    // What a failed end kept, wherever it kept it (beside the file, or beside what its link
    // leads to), by name.
    Files kept() const;
    // Every file of the places beside the target directory that its links lead to, named from
    // the parent ("shared/linked.txt"), with its bytes.
    Files outside() const;
    // Nothing was written outside the target directory but to the places its links lead to (the
    // files there, their temporary files, what a failed end keeps beside them); the links are as
    // they were; no directory was made.
    bool outside_untouched() const;
    // The target directory holds exactly the older files, unchanged, and nothing else; so do the
    // places its links lead to; nothing was kept.
    bool as_before() const;

  private:
    TempDir parent_;
};
