#pragma once

#include <optional>
#include <string>
#include <string_view>

// The backups that a receive keeps of an older file before its new one takes the name, as the
// GNU tools (cp, mv, install) make them.
enum class BackupControl {
    none,      // no backup
    simple,    // NAME followed by the suffix, replacing an older such backup
    existing,  // numbered where numbered backups exist already, else simple
    numbered,  // NAME.~N~, N one above the highest there
};

struct BackupPlan {
    BackupControl control = BackupControl::none;
    std::string suffix = "~";
};

// A word of the GNU tools or its unambiguous beginning: none or off, simple or never, existing or
// nil, numbered or t. nullopt for anything else.
std::optional<BackupControl> parse_backup_control(std::string_view word);

// What --backup asks for: the word given, else (no word, or an empty one) the word of
// VERSION_CONTROL (version_control, nullptr when unset), else existing. nullopt when the word
// that counts is none of the above.
std::optional<BackupControl> chosen_backup_control(const std::optional<std::string>& given,
                                                   const char* version_control);

// The suffix of simple backups: the one given, else SIMPLE_BACKUP_SUFFIX (nullptr when unset),
// else "~". One that is empty or holds a folder separator could name a file elsewhere: "~".
std::string chosen_backup_suffix(const std::optional<std::string>& given,
                                 const char* simple_backup_suffix);

// NAME.~N~ of a path.
std::string numbered_backup_name(const std::string& path, int number);

// The highest N of the backups NAME.~N~ beside the path, 0 when there are none.
int highest_backup_number(const std::string& path);
