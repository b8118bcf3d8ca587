#include "older_backups.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "dos_file.h"
#include "files_context.h"
#include "received_file.h"
#include "second_name.h"

namespace {

// Numbers tried, one after the other, while a program that does not lock the folder takes them.
constexpr int NUMBER_ATTEMPTS = 100;

bool numbered_scheme(BackupControl control, const std::vector<std::string>& paths) {
    if (control == BackupControl::existing) {
        // One numbered backup of any path is enough to number them all; with none, the plain
        // suffix is used.
        return std::any_of(paths.begin(), paths.end(),
                           [](const std::string& path) { return highest_backup_number(path) > 0; });
    }
    return control == BackupControl::numbered;
}

void remove_all(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        remove_file(path);
    }
}

}  // namespace

bool OlderBackups::make(const BackupPlan& plan, const std::vector<std::string>& paths) {
    keep();
    std::vector<std::string> older;
    for (const std::string& path : paths) {
        const std::optional<EntryKind> kind = os_entry_kind(path);
        if (!kind) {
            note_file_cause(ctx_, path, errno);
            return false;
        }
        if (*kind != EntryKind::absent) {
            older.push_back(path);
        }
    }
    if (older.empty()) {
        return true;
    }
    const bool made = numbered_scheme(plan.control, paths) ? make_numbered(paths, older)
                                                           : make_simple(older, plan.suffix);
    if (!made) {
        undo();
    }
    return made;
}

// Each over an older backup of its name, which comes back on undo.
bool OlderBackups::make_simple(const std::vector<std::string>& older, const std::string& suffix) {
    for (const std::string& path : older) {
        const std::string backup = path + suffix;
        const std::string aside = second_name_aside(ctx_, path);
        if (aside.empty()) {
            return false;
        }
        auto kept = std::make_unique<KeptOlder>(ctx_);
        if (!kept->keep(backup)) {
            remove_file(aside);
            return false;
        }
        if (!rename_file(aside, backup, &ctx_.files.file_faults)) {
            note_file_cause(ctx_, backup, errno);
            remove_file(aside);
            kept->restore(false);
            kept->drop();
            return false;
        }
        made_.push_back({backup, std::move(kept)});
    }
    return true;
}

// Under a number above every backup of either file, so that the two share it.
bool OlderBackups::make_numbered(const std::vector<std::string>& paths,
                                 const std::vector<std::string>& older) {
    int number = 1;
    for (const std::string& path : paths) {
        number = std::max(number, highest_backup_number(path) + 1);
    }
    std::vector<std::string> asides;
    for (const std::string& path : older) {
        asides.push_back(second_name_aside(ctx_, path));
        if (asides.back().empty()) {
            asides.pop_back();
            remove_all(asides);
            return false;
        }
    }
    for (int attempt = 0; attempt < NUMBER_ATTEMPTS; ++attempt, ++number) {
        bool taken = false;
        if (place_numbered(older, asides, number, taken)) {
            return true;
        }
        if (!taken) {
            remove_all(asides);
            return false;
        }
    }
    remove_all(asides);
    ctx_.causes.note(older.front(), "no backup number was free");
    return false;
}

// All under the number, or none: taken tells that a name was there already.
bool OlderBackups::place_numbered(const std::vector<std::string>& older,
                                  const std::vector<std::string>& asides, int number, bool& taken) {
    std::size_t placed = 0;
    for (; placed < older.size(); ++placed) {
        const std::string backup = numbered_backup_name(older[placed], number);
        if (!os_rename_new(asides[placed], backup, &ctx_.files.file_faults)) {
            taken = errno == EEXIST;
            if (!taken) {
                note_file_cause(ctx_, backup, errno);
            }
            break;
        }
        made_.push_back({backup, nullptr});
    }
    if (placed == older.size()) {
        return true;
    }
    // What this number took goes aside again, for the next one.
    while (placed-- > 0) {
        rename_file(made_.back().name, asides[placed], &ctx_.files.file_faults);
        made_.pop_back();
    }
    return false;
}

void OlderBackups::undo() {
    while (!made_.empty()) {
        Made& made = made_.back();
        // make_simple stores a KeptOlder with each entry, which gives back what the backup
        // replaced. A numbered entry holds null: its name was free before, so removing the backup
        // is enough.
        if (made.older) {
            made.older->restore(true);
            made.older->drop();
        } else {
            remove_file(made.name);
        }
        made_.pop_back();
    }
}

void OlderBackups::keep() {
    for (Made& made : made_) {
        if (made.older) {
            made.older->drop();
        }
    }
    made_.clear();
}
