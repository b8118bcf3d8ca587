// The settings file through the platform's own profile functions, so that a file that a user
// wrote by hand, or that an earlier program on this system wrote, reads exactly as it always did.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "profile_file.h"
#include "system_errno.h"

namespace {

// A value without a length limit is read into a buffer that doubles until the value fits.
constexpr std::size_t FIRST_VALUE_ROOM = 256;

bool holds_line_end(std::string_view value) {
    return value.find_first_of("\r\n") != std::string_view::npos;
}

// The profile functions take a name without a folder for one in the Windows folder: a name
// given relative to the current folder must reach them whole.
std::string full_path(const std::string& path) {
    const DWORD length = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return path;
    }
    std::string full(length, '\0');
    const DWORD written = GetFullPathNameA(path.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) {
        return path;
    }
    full.resize(written);
    return full;
}

}  // namespace

std::string profile_read_problem(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) == 0) {
        return "";  // missing, or for the profile functions to find out
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::strerror(EISDIR);
    }
    const std::uint64_t size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    if (size > PROFILE_MAX_BYTES) {
        return PROFILE_TOO_LARGE;
    }
    return "";
}

Profile profile_load(const std::string& path, std::string* problem) {
    Profile profile;
    profile.path = full_path(path);
    std::string why = profile_read_problem(path);
    profile.unreadable = !why.empty();
    if (problem != nullptr) {
        *problem = std::move(why);
    }
    return profile;
}

bool profile_save(const Profile& profile, const std::string& path) {
    // The platform may keep written keys in a cache; with all three null it writes the file out.
    // Its answer tells nothing (some systems always answer FALSE), the writes' answers do.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, full_path(path).c_str());
    return !profile.write_failed;
}

std::int32_t profile_get_int(const Profile& profile, std::string_view section, std::string_view key,
                             std::int32_t default_value) {
    if (profile.unreadable) {
        return default_value;
    }
    const UINT value = GetPrivateProfileIntA(std::string(section).c_str(), std::string(key).c_str(),
                                             default_value, profile.path.c_str());
    return static_cast<std::int32_t>(value);
}

std::string profile_get_string(const Profile& profile, std::string_view section,
                               std::string_view key, std::string_view default_value,
                               std::size_t max_length) {
    if (profile.unreadable) {
        return std::string(default_value);
    }
    const std::string section_name(section);
    const std::string key_name(key);
    const std::string fallback(default_value);
    const bool limited = max_length != std::string::npos;
    std::size_t room = limited ? max_length : FIRST_VALUE_ROOM;
    for (;;) {
        std::string value(room + 1, '\0');
        const DWORD got = GetPrivateProfileStringA(
            section_name.c_str(), key_name.c_str(), fallback.c_str(), value.data(),
            static_cast<DWORD>(value.size()), profile.path.c_str());
        // A value cut to the buffer comes back with the buffer's size less its terminator.
        if (limited || got < room) {
            value.resize(got);
            return value;
        }
        room *= 2;
    }
}

bool profile_set_string(Profile& profile, std::string_view section, std::string_view key,
                        std::string_view value) {
    if (holds_line_end(value)) {
        return false;
    }
    const bool written =
        WritePrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                   std::string(value).c_str(), profile.path.c_str()) != 0;
    if (!written) {
        set_errno_from_system();
        profile.write_failed = true;
    }
    return written;
}
