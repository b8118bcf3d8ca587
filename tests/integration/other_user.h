#pragma once

#include <string>
#include <vector>

// Running a program as a user without rights of its own, for the failures that permissions
// cause: as root the program is started through setpriv as nobody; a user who is not root
// already lacks those rights and runs it as it is.
std::vector<std::string> as_other_user(const std::vector<std::string>& argv);

// Makes a file or folder the test made usable by that user (the folders above it are the
// system's and the test's temporary folder, which anyone may pass through).
void open_to_others(const std::string& path);
