#pragma once

#include <string>
#include <string_view>
#include <vector>

// The command line that hands a program on Windows exactly these arguments, each quoted as the
// C runtime's parser (and CommandLineToArgvW) takes it apart again: a blank, a tab or a quote
// puts it in quotes, and the backslashes before a quote are doubled. The wide form is the one
// for text that may hold letters of several bytes, whose second byte can look like a backslash.
std::string windows_command_line(const std::vector<std::string>& arguments);
std::wstring windows_command_line(const std::vector<std::wstring>& arguments);

// The arguments that a program is handed for a command line, as CommandLineToArgvW takes it
// apart: the program's name up to the first blank or between quotes, as it stands; then words
// between blanks, where quotes group and 2n backslashes before a quote are n, 2n + 1 are n and
// a quote.
std::vector<std::wstring> split_windows_command_line(std::wstring_view line);
