#pragma once

#include <string>
#include <string_view>

// The temporary files of a receive: ".NAME.XXXXXX.part" beside the file NAME that they are to
// become, hidden, and of a form that no 8.3 name takes.

// Up to and including the last separator; empty for a name in the current directory.
std::string directory_of(const std::string& path);

// A new temporary name for the final path given (random, so try again when it is taken).
std::string temporary_name_for(const std::string& final_path);
// How often a new one is tried before the folder is taken to refuse them.
inline constexpr int TEMPORARY_NAME_ATTEMPTS = 100;

// Whether a name in a folder has the form of our temporary files.
bool is_temporary_name(std::string_view name);

// Removes from the folder every temporary file that no live receive holds open: what a receive
// that was killed left behind.
void remove_stale_temporaries(const std::string& directory);
