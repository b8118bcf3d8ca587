#pragma once

#include <optional>
#include <string>
#include <vector>

// The words that this program was given after its name. On Windows they are taken apart from the
// command line as the system keeps it (split_windows_command_line), the same way as a service's
// command line is read back, and each one comes in the system's code page: a word that the code
// page cannot hold (a folder named with letters it lacks) is refused on standard error, and
// nullopt returned, rather than handed on with those letters made into others.
std::optional<std::vector<std::string>> program_words(int argc, char** argv);
