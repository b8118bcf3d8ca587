#include "backup_names.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "temporary_names.h"

namespace fs = std::filesystem;

namespace {

struct ControlWord {
    std::string_view word;
    BackupControl control;
};

constexpr std::array<ControlWord, 8> CONTROL_WORDS = {{
    {"none", BackupControl::none},
    {"off", BackupControl::none},
    {"simple", BackupControl::simple},
    {"never", BackupControl::simple},
    {"existing", BackupControl::existing},
    {"nil", BackupControl::existing},
    {"numbered", BackupControl::numbered},
    {"t", BackupControl::numbered},
}};

#ifdef _WIN32
constexpr std::string_view SEPARATORS = "/\\";
#else
constexpr std::string_view SEPARATORS = "/";
#endif

// The N of "NAME.~N~" (N from 1, without leading zeros), or 0 when the name is not of that form.
int backup_number(std::string_view name, std::string_view base) {
    // The four extra characters are the shortest ending, ".~1~". The length check also keeps one
    // "~" from serving as both the opening and the closing one.
    if (name.size() < base.size() + 4 || !name.starts_with(base) ||
        name.substr(base.size(), 2) != ".~" || !name.ends_with('~')) {
        return 0;
    }
    // Takes off the base, ".~" and the last "~": for the base "A", "A.~12~" has 6 characters and
    // leaves 6 - 1 - 3 = 2 digits.
    const std::string_view digits = name.substr(base.size() + 2, name.size() - base.size() - 3);
    constexpr std::size_t MOST_DIGITS = 9;  // stays within an int
    if (digits.empty() || digits.size() > MOST_DIGITS || digits.front() == '0') {
        return 0;
    }
    int number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return 0;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

std::optional<BackupControl> parse_backup_control(std::string_view word) {
    if (word.empty()) {
        return std::nullopt;
    }
    for (const ControlWord& known : CONTROL_WORDS) {
        if (known.word == word) {
            return known.control;
        }
    }
    // For example, "ni" begins only nil and gives existing, while "n" meets none and then never,
    // which differ, and gives nullopt.
    std::optional<BackupControl> found;
    for (const ControlWord& known : CONTROL_WORDS) {
        if (known.word.starts_with(word)) {
            // A beginning counts when every word it begins means the same.
            if (found && *found != known.control) {
                return std::nullopt;
            }
            found = known.control;
        }
    }
    return found;
}

std::optional<BackupControl> chosen_backup_control(const std::optional<std::string>& given,
                                                   const char* version_control) {
    if (given && !given->empty()) {
        return parse_backup_control(*given);
    }
    if (version_control != nullptr && *version_control != '\0') {
        return parse_backup_control(version_control);
    }
    return BackupControl::existing;
}

std::string chosen_backup_suffix(const std::optional<std::string>& given,
                                 const char* simple_backup_suffix) {
    // A given suffix counts even when it is empty: it then becomes "~" below and does not fall
    // back to the environment, unlike an empty control word.
    std::string suffix = given ? *given : simple_backup_suffix ? simple_backup_suffix : "";
    if (suffix.empty() || suffix.find_first_of(SEPARATORS) != std::string::npos) {
        return "~";
    }
    return suffix;
}

std::string numbered_backup_name(const std::string& path, int number) {
    return path + ".~" + std::to_string(number) + "~";
}

int highest_backup_number(const std::string& path) {
    const std::string directory = directory_of(path);
    // This holds only if directory_of returns the leading part of the path with its separator.
    const std::string base = path.substr(directory.size());
    int highest = 0;
    std::error_code error;
    // With the error_code a folder that cannot be opened ends the loop at once and gives 0.
    fs::directory_iterator entries(directory.empty() ? fs::path(".") : fs::path(directory), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        // Numbers are compared by value, so "~10~" beats "~2~" in whatever order the entries come;
        // other names count as 0.
        highest = std::max(highest, backup_number(entries->path().filename().string(), base));
    }
    return highest;
}
