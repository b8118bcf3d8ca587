#pragma once

#include <string>
#include <string_view>

// The temporary files of a receive: ".NAME.XXXXXX.part" beside the file NAME that they are to
// become, hidden, and of a form that no 8.3 name takes.

// Up to and including the last separator; empty for a name in the current directory.
std::string directory_of(const std::string& path);
// What follows the last separator.
std::string file_name_of(const std::string& path);

// A new temporary name for the final path given (random, so try again when it is taken).
std::string temporary_name_for(const std::string& final_path);
// How often a new one is tried before the folder is taken to refuse them.
inline constexpr int TEMPORARY_NAME_ATTEMPTS = 100;

// Six random letters and digits, which tell a receive's own names from those of another.
std::string random_chars();

// Where a receive keeps what the terminal was told is stored when it cannot put it in place:
// "NAME.XXXXXX.kept" beside the file NAME it was to replace, visible, of a form that no 8.3 name
// takes and that the clean-up leaves alone. The tag (random_chars) is one for a file and its
// description.
std::string kept_name_for(const std::string& final_path, const std::string& tag);

// Whether a name in a folder has the form of our temporary files: of any 8.3 name, or of the
// file named.
bool is_temporary_name(std::string_view name);
bool is_temporary_name_of(std::string_view name, std::string_view file_name);

// Removes from the folder every temporary file that no live receive holds open: what a receive
// that was killed left behind. A folder that another receive holds locked now is passed over.
void remove_stale_temporaries(const std::string& directory);
// The same beside a file of a folder that is not the receive's own (the file a link leads to):
// only that file's temporary files.
void remove_stale_temporaries_of(const std::string& path);
