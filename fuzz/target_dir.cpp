/*
 * Builds a parent directory with the single subdirectory "in" and fills that with the older files,
 * so that a name leading out of the target shows up as a second entry in the parent. The checks
 * look at the disk afresh on each call.
 */
#include "target_dir.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr char TARGET_NAME[] = "in";

}  // namespace

TargetDir::TargetDir() {
    fs::create_directory(parent_.path() / TARGET_NAME);
    for (const auto& [name, bytes] : older_files) {
        parent_.write(std::string(TARGET_NAME) + "/" + name, bytes);
    }
}

std::string TargetDir::path() const {
    return (parent_.path() / TARGET_NAME).string() + "/";
}

Files TargetDir::files() const {
    Files found;
    const std::string prefix = std::string(TARGET_NAME) + "/";
    for (auto& [name, bytes] : parent_.snapshot()) {
        // Snapshot names start at the parent, so "in/DATA.TXT" becomes "DATA.TXT" and matches the
        // keys of older_files.
        if (name.starts_with(prefix)) {
            found[name.substr(prefix.size())] = bytes;
        }
    }
    return found;
}

bool TargetDir::outside_untouched() const {
    int entries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(parent_.path())) {
        if (entry.path().filename() != TARGET_NAME) {
            return false;
        }
        ++entries;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(path())) {
        // A directory made inside the target fails here even when it is empty.
        if (!entry.is_regular_file()) {
            return false;
        }
    }
    return entries == 1;
}

bool TargetDir::as_before() const {
    return outside_untouched() && files() == older_files;
}
