#include "target_dir.h"

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr char TARGET_NAME[] = "in";
constexpr char KEPT_SUFFIX[] = ".kept";

// The places beside the target directory that its links lead to.
const std::set<std::string> places = {"shared", "other"};

struct Link {
    const char* name;    // in the target directory
    const char* target;  // as the link holds it
};
constexpr Link links[] = {
    {"LINKED.TXT", "../shared/linked.txt"},
    {"LINKED.FLD", "../other/linked.fld"},
    {"GONE.TXT", "../shared/gone.txt"},
    {"SHARED.TXT", "../shared"},
};

bool is_kept(const std::string& name) {
    return name.ends_with(KEPT_SUFFIX);
}

bool is_link_of_ours(const fs::directory_entry& entry) {
    for (const Link& link : links) {
        if (entry.path().filename() == link.name) {
            std::error_code error;
            return entry.is_symlink() && fs::read_symlink(entry.path(), error) == link.target;
        }
    }
    return false;
}

}  // namespace

TargetDir::TargetDir() {
    fs::create_directory(parent_.path() / TARGET_NAME);
    for (const std::string& place : places) {
        fs::create_directory(parent_.path() / place);
    }
    for (const auto& [name, bytes] : older_files) {
        parent_.write(std::string(TARGET_NAME) + "/" + name, bytes);
    }
    for (const Link& link : links) {
        const fs::path at = parent_.path() / TARGET_NAME / link.name;
        const fs::path led_to = at.parent_path() / link.target;
        if (fs::exists(at)) {
            fs::rename(at, led_to);  // the older file moves to the place its link leads to
        }
        fs::create_symlink(link.target, at);
    }
}

std::string TargetDir::path() const {
    return (parent_.path() / TARGET_NAME).string() + "/";
}

Files TargetDir::files() const {
    Files found;
    const std::string prefix = std::string(TARGET_NAME) + "/";
    for (auto& [name, bytes] : parent_.snapshot()) {
        if (name.starts_with(prefix) && !is_kept(name)) {
            found[name.substr(prefix.size())] = bytes;
        }
    }
    return found;
}

Files TargetDir::kept() const {
    Files found;
    for (auto& [name, bytes] : parent_.snapshot()) {
        if (is_kept(name)) {
            found[fs::path(name).filename().string()] = bytes;
        }
    }
    return found;
}

bool TargetDir::outside_untouched() const {
    int entries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(parent_.path())) {
        const std::string name = entry.path().filename().string();
        if (name != TARGET_NAME && !places.contains(name)) {
            return false;
        }
        ++entries;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(path())) {
        std::error_code error;
        if (!is_link_of_ours(entry) && !entry.is_regular_file(error)) {
            return false;
        }
    }
    for (const Link& link : links) {
        if (!fs::is_symlink(fs::path(path()) / link.name)) {
            return false;
        }
    }
    for (const std::string& place : places) {
        for (const fs::directory_entry& entry : fs::directory_iterator(parent_.path() / place)) {
            if (!entry.is_regular_file()) {
                return false;
            }
        }
    }
    return entries == 1 + static_cast<int>(places.size());
}

Files TargetDir::outside() const {
    Files found;
    for (auto& [name, bytes] : parent_.snapshot()) {
        if (places.contains(fs::path(name).begin()->string())) {
            found[name] = bytes;
        }
    }
    return found;
}

bool TargetDir::as_before() const {
    Files older_outside;
    for (const Link& link : links) {
        const fs::path led_to = fs::path(TARGET_NAME) / link.target;
        if (older_files.contains(link.name)) {
            older_outside[led_to.lexically_normal().string()] = older_files.at(link.name);
        }
    }
    return outside_untouched() && files() == older_files && kept().empty() &&
           outside() == older_outside;
}
