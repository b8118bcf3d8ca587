#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A settings file in the profile format: "[Section]" headers and "key=value" lines. It is held as
// the lines the user wrote, so that a save changes only the keys the program sets and every other
// line, comment and blank stays as it was and where it was. Sections and keys match without
// regard to case; blanks around keys and values do not count.
struct Profile {
    std::vector<std::string> lines;  // as stored, without the LF (the CR of a CR LF stays)
    bool crlf = true;                // the line end that new lines get
    bool final_line_end = true;      // whether the last line had its line end
    // Where the platform's own profile functions hold the file (Windows): the file they read and
    // write, whether it could be read at all, and whether one of the writes since the load failed.
    std::string path;
    bool unreadable = false;
    bool write_failed = false;
};

Profile profile_parse(std::string_view bytes);
std::string profile_bytes(const Profile& profile);

// A settings file is small; anything larger is refused rather than read.
inline constexpr std::uint64_t PROFILE_MAX_BYTES = 1 << 20;
inline constexpr const char* PROFILE_TOO_LARGE = "larger than 1 MiB, which no settings file is";

// Why the file cannot be read as a settings file: not a regular file (a folder, a device, a
// pipe: it is never waited on), larger than PROFILE_MAX_BYTES, or what the system said. Empty
// when it can be read, and when it is missing, which only means that every key has its default.
std::string profile_read_problem(const std::string& path);

// A file that is missing or cannot be read gives an empty profile: every key takes its default.
// `problem`, where given, gets what profile_read_problem tells, from the same one read.
Profile profile_load(const std::string& path, std::string* problem = nullptr);
// Writes a temporary file beside the settings file and renames it over the old one, so that a
// failed save never leaves a truncated file; missing parent folders are created. False when the
// file could not be written (the old one is then untouched).
bool profile_save(const Profile& profile, const std::string& path);

// Values read as the system's own profile functions read them (profile_value.h): one pair of
// quotes around a value is no part of it. An integer is the number at the start of the value;
// the default when the section or the key is missing, or the value is empty.
std::int32_t profile_get_int(const Profile& profile, std::string_view section, std::string_view key,
                             std::int32_t default_value);
// The value cut to its first max_length characters; the default (not cut) when the section or
// the key is missing.
std::string profile_get_string(const Profile& profile, std::string_view section,
                               std::string_view key, std::string_view default_value,
                               std::size_t max_length);
// Rewrites the key in place, or adds it at the end of its section, or adds the section at the end
// of the file. False, and nothing changed, for a value that holds a line end.
bool profile_set_string(Profile& profile, std::string_view section, std::string_view key,
                        std::string_view value);
