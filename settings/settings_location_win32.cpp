#include <cstdlib>
#include <filesystem>

#include "settings_location.h"

namespace {

// The one name that both programs share, beside them, as users of this system have always had it.
constexpr const char* file_name = "OSTREL.INI";

}  // namespace

std::string default_settings_path(const std::string& executable_dir) {
    const char* named = std::getenv("OSTREL_SETTINGS");
    if (named != nullptr && *named != '\0') {
        return named;
    }
    return (std::filesystem::path(executable_dir) / file_name).string();
}
