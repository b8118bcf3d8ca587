#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backup_names.h"
#include "kept_older.h"

struct FilesContext;

// The backups that a receive makes of the older files it is about to replace, the data file and
// its description under one scheme and one number (STOCK.DAT.~3~ with STOCK.FLD.~3~). They are
// made before the new files take their names and taken away again when those cannot, so that
// after a failure the folder is as it was. Only while the folder is locked (os_lock_folder).
class OlderBackups {
  public:
    explicit OlderBackups(FilesContext& ctx) : ctx_(ctx) {}
    OlderBackups(const OlderBackups&) = delete;
    OlderBackups& operator=(const OlderBackups&) = delete;
    ~OlderBackups() { keep(); }

    // Backs up each of the paths where something stands. false, with the cause noted and nothing
    // left behind, when a backup cannot be made.
    bool make(const BackupPlan& plan, const std::vector<std::string>& paths);
    // Takes the backups away again, giving back what stood under their names.
    void undo();
    // Keeps them.
    void keep();

  private:
    struct Made {
        std::string name;
        std::unique_ptr<KeptOlder> older;  // an older backup that the name replaced, or null
    };

    bool make_simple(const std::vector<std::string>& older, const std::string& suffix);
    bool make_numbered(const std::vector<std::string>& paths,
                       const std::vector<std::string>& older);
    bool place_numbered(const std::vector<std::string>& older,
                        const std::vector<std::string>& asides, int number, bool& taken);

    FilesContext& ctx_;
    std::vector<Made> made_;
};
