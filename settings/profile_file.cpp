#include "profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "ascii_text.h"
#include "profile_value.h"
#include "replace_file.h"

namespace {

constexpr char comment_mark = ';';

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool ends_with_cr(std::string_view line) {
    return !line.empty() && line.back() == '\r';
}

// The carriage return goes first: trim stops at it, and blanks before it would stay.
std::string_view line_text(std::string_view line) {
    return trim(ends_with_cr(line) ? line.substr(0, line.size() - 1) : line);
}

bool is_content(std::string_view line) {
    std::string_view text = line_text(line);
    return !text.empty() && text.front() != comment_mark;
}

enum class LineKind { other, section, key };

struct LineView {
    LineKind kind = LineKind::other;
    std::string_view name;   // the section's or the key's
    std::string_view value;  // a key's
};

// The views in the result point into the given line and hold only as long as it is unchanged.
LineView classify(std::string_view line) {
    line = line_text(line);
    if (line.empty() || line.front() == comment_mark) {
        return {};
    }
    if (line.front() == '[') {
        std::size_t close = line.find(']');
        if (close == std::string_view::npos) {
            // A "[" without "]" is not a section line, so the section above it goes on.
            return {};
        }
        return {LineKind::section, trim(line.substr(1, close - 1)), {}};
    }
    // The first "=" splits the line: "a=b=c" is the key "a" with the value "b=c". A line that
    // begins with "=" has no name and is no key.
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        return {};
    }
    return {LineKind::key, trim(line.substr(0, equals)), trim(line.substr(equals + 1))};
}

// Where a key is, and where a new one of its section would go. When a section appears more than
// once, the key is looked for in each in turn, and a new key goes into the first.
struct Lookup {
    std::optional<std::size_t> key_line;
    // The section's last line that is neither blank nor a comment.
    std::optional<std::size_t> section_last_line;
};

Lookup find_key(const Profile& profile, std::string_view section, std::string_view key) {
    Lookup found;
    bool in_section = false;
    bool in_first_section = false;
    for (std::size_t i = 0; i < profile.lines.size(); ++i) {
        LineView line = classify(profile.lines[i]);
        if (line.kind == LineKind::section) {
            in_section = equal_ignoring_case(line.name, section);
            // section_last_line is still empty only at the first matching header. That header
            // counts as content and sets it below, so even a section without keys has a place for
            // a new one.
            in_first_section = in_section && !found.section_last_line;
        } else if (in_section && line.kind == LineKind::key &&
                   equal_ignoring_case(line.name, key)) {
            // The first match wins over later duplicates. section_last_line may not have reached
            // the section's end yet, but with key_line set nobody needs it.
            found.key_line = i;
            return found;
        }
        if (in_first_section && is_content(profile.lines[i])) {
            found.section_last_line = i;
        }
    }
    return found;
}

std::optional<std::string_view> find_value(const Profile& profile, std::string_view section,
                                           std::string_view key) {
    Lookup found = find_key(profile, section, key);
    if (!found.key_line) {
        return std::nullopt;
    }
    return classify(profile.lines[*found.key_line]).value;
}

void insert_line(Profile& profile, std::size_t index, std::string text) {
    if (profile.crlf) {
        text += '\r';
    }
    // Appending after a last line without a line end: that line gets the carriage return it lacks,
    // and the flag makes profile_bytes end the new line too.
    if (index == profile.lines.size() && !profile.final_line_end) {
        if (profile.crlf && !ends_with_cr(profile.lines.back())) {
            profile.lines.back() += '\r';
        }
        profile.final_line_end = true;
    }
    profile.lines.insert(profile.lines.begin() + static_cast<std::ptrdiff_t>(index),
                         std::move(text));
}

std::string key_line(std::string_view key, std::string_view value) {
    std::string line(key);
    line += '=';
    line += value;
    return line;
}

// Reads the whole file into bytes; why it cannot be, or "" (a missing file reads as empty).
std::string read_settings_bytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    // Not blocking: a pipe or a device under the name must not hold the program up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? "" : std::strerror(errno);
    }
    std::string problem;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        problem = std::strerror(EISDIR);
    } else if (!S_ISREG(info.st_mode)) {
        problem = "not a regular file (a device, a pipe or a socket)";
    } else if (static_cast<std::uint64_t>(info.st_size) > PROFILE_MAX_BYTES) {
        problem = PROFILE_TOO_LARGE;
    }
    char chunk[4096];
    while (problem.empty()) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            // An interrupted read leaves problem empty, so the loop tries again; another error
            // fills it and ends the loop.
            if (errno != EINTR) {
                problem = std::strerror(errno);
            }
            continue;
        }
        bytes.append(chunk, static_cast<std::size_t>(count));
        // Files of /proc tell no size: what is read counts as well.
        if (bytes.size() > PROFILE_MAX_BYTES) {
            problem = PROFILE_TOO_LARGE;
        }
    }
    ::close(fd);
    return problem;
}

}  // namespace

Profile profile_parse(std::string_view bytes) {
    Profile profile;
    std::size_t first_lf = bytes.find('\n');
    // The first line end decides for the whole file: in "a=1\r\n" the line feed is at 4 and the
    // byte at 3 is a carriage return. Text without a line feed, such as an empty file, counts as
    // CRLF.
    profile.crlf =
        first_lf == std::string_view::npos || (first_lf > 0 && bytes[first_lf - 1] == '\r');
    while (!bytes.empty()) {
        std::size_t lf = bytes.find('\n');
        if (lf == std::string_view::npos) {
            // The rest after the last line feed: "a\nb" gives the lines "a" and "b" with
            // final_line_end false, so no line feed is added when it is written back unchanged.
            profile.lines.emplace_back(bytes);
            profile.final_line_end = false;
            break;
        }
        profile.lines.emplace_back(bytes.substr(0, lf));
        bytes.remove_prefix(lf + 1);
    }
    return profile;
}

std::string profile_bytes(const Profile& profile) {
    std::string bytes;
    for (std::size_t i = 0; i < profile.lines.size(); ++i) {
        bytes += profile.lines[i];
        if (i + 1 < profile.lines.size() || profile.final_line_end) {
            bytes += '\n';
        }
    }
    return bytes;
}

std::string profile_read_problem(const std::string& path) {
    std::string ignored;
    return read_settings_bytes(path, ignored);
}

Profile profile_load(const std::string& path, std::string* problem) {
    std::string bytes;
    std::string why = read_settings_bytes(path, bytes);
    if (!why.empty()) {
        bytes.clear();
    }
    if (problem != nullptr) {
        *problem = std::move(why);
    }
    return profile_parse(bytes);
}

bool profile_save(const Profile& profile, const std::string& path) {
    return replace_file(path, profile_bytes(profile));
}

std::int32_t profile_get_int(const Profile& profile, std::string_view section, std::string_view key,
                             std::int32_t default_value) {
    std::optional<std::string_view> value = find_value(profile, section, key);
    // A missing key and an empty value both end as empty text and give the default, unlike in
    // profile_get_string.
    const std::string_view text = value ? profile_unquoted(*value) : std::string_view{};
    if (text.empty()) {
        return default_value;
    }
    return static_cast<std::int32_t>(profile_number(text));
}

std::string profile_get_string(const Profile& profile, std::string_view section,
                               std::string_view key, std::string_view default_value,
                               std::size_t max_length) {
    std::optional<std::string_view> value = find_value(profile, section, key);
    // Only a missing key gives the default; an empty value is returned as it is, and the caller
    // decides what it means.
    if (!value) {
        return std::string(default_value);
    }
    return std::string(profile_unquoted(*value).substr(0, max_length));
}

bool profile_set_string(Profile& profile, std::string_view section, std::string_view key,
                        std::string_view value) {
    // A line break in the value would split the entry into two lines the next time the file is
    // read.
    if (value.find_first_of("\r\n") != std::string_view::npos) {
        return false;
    }
    Lookup found = find_key(profile, section, key);
    if (found.key_line) {
        std::string& line = profile.lines[*found.key_line];
        LineView old = classify(line);
        // An equal value leaves the line as it stands, blanks around "=" included. The comparison
        // takes the value as written in the file, quotes and all.
        if (old.value != value) {
            // The name keeps the file's own spelling. old points into line, which works because
            // key_line copies the name before line is overwritten.
            line = key_line(old.name, value) + (ends_with_cr(line) ? "\r" : "");
        }
    } else if (found.section_last_line) {
        // Right after the last content line: with "[Settings]", "a=1", a blank line and "[Ports]",
        // the new key gets index 2 and the blank line still parts the sections.
        insert_line(profile, *found.section_last_line + 1, key_line(key, value));
    } else {
        // A new section is set off by a blank line, unless the file is empty or already ends with
        // one.
        if (!profile.lines.empty() && !line_text(profile.lines.back()).empty()) {
            insert_line(profile, profile.lines.size(), "");
        }
        insert_line(profile, profile.lines.size(), "[" + std::string(section) + "]");
        insert_line(profile, profile.lines.size(), key_line(key, value));
    }
    return true;
}
