#include "settings_location.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char* file_name = "ostrel.ini";
constexpr const char* folder_name = "ostrel";

// An unset and an empty variable mean the same.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// $XDG_CONFIG_HOME counts only as an absolute path; a relative one is ignored, as for unset.
fs::path user_config_dir() {
    fs::path xdg = environment("XDG_CONFIG_HOME");
    if (xdg.is_absolute()) {
        return xdg;
    }
    std::string home = environment("HOME");
    return home.empty() ? fs::path() : fs::path(home) / ".config";
}

// Only a file that is there already: a folder that merely may be written is no sign of a
// portable install (root may write /usr/bin).
bool portable_install(const fs::path& dir) {
    std::error_code ignored;
    return !dir.empty() && fs::exists(dir / file_name, ignored);
}

}  // namespace

std::string default_settings_path(const std::string& executable_dir) {
    std::string named = environment("OSTREL_SETTINGS");
    if (!named.empty()) {
        return named;
    }
    fs::path beside = fs::path(executable_dir) / file_name;
    fs::path config = user_config_dir();
    if (portable_install(executable_dir) || config.empty()) {
        return beside.string();
    }
    return (config / folder_name / file_name).string();
}
