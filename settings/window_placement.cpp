#include "window_placement.h"

#include "profile_file.h"
#include "settings.h"

namespace {

constexpr std::string_view section = "Windows";

std::int16_t read_coordinate(const Profile& profile, std::string_view key,
                             std::int16_t default_value) {
    // Keeps the low 16 bits: 40000 in the file becomes -25536.
    return static_cast<std::int16_t>(profile_get_int(profile, section, key, default_value));
}

}  // namespace

void load_window_placement(const Profile& profile) {
    const WindowPlacement built_in;
    WindowPlacement& placement = settings.window_placement;
    placement.x = read_coordinate(profile, "AppPosX", built_in.x);
    placement.y = read_coordinate(profile, "AppPosY", built_in.y);
    placement.width = read_coordinate(profile, "AppSizeX", built_in.width);
    placement.height = read_coordinate(profile, "AppSizeY", built_in.height);
}

bool save_window_placement(const WindowRect& rect, const std::string& settings_path) {
    // Loaded again so that the file's other keys survive the save.
    Profile profile = profile_load(settings_path);
    // In 64 bits, so that no rectangle overflows its width or height.
    std::int64_t width = std::int64_t{rect.right} - rect.left;
    std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    // Results can go unchecked: plain numbers hold no line end, and profile_save reports a failed
    // platform write.
    profile_set_string(profile, section, "AppPosX", std::to_string(rect.left));
    profile_set_string(profile, section, "AppPosY", std::to_string(rect.top));
    profile_set_string(profile, section, "AppSizeX", std::to_string(width));
    profile_set_string(profile, section, "AppSizeY", std::to_string(height));
    return profile_save(profile, settings_path);
}
