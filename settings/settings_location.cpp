#include "settings_location.h"

#include <unistd.h>

#include <algorithm>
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

// /usr holds what the system's packages installed, never written while programs run; root may
// write there all the same, and must not leave a settings file beside /usr/bin/ostrel.
bool system_folder(const fs::path& dir) {
    const fs::path usr = "/usr";
    return std::mismatch(usr.begin(), usr.end(), dir.begin(), dir.end()).first == usr.end();
}

bool portable_install(const fs::path& dir) {
    std::error_code ignored;
    return !dir.empty() && (fs::exists(dir / file_name, ignored) ||
                            (!system_folder(dir) && ::access(dir.c_str(), W_OK) == 0));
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
