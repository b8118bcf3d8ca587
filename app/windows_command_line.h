#pragma once

#include <string>
#include <vector>

// The command line that hands a program on Windows exactly these arguments, each quoted as the
// C runtime's parser (and CommandLineToArgvW) takes it apart again: a blank, a tab or a quote
// puts it in quotes, and the backslashes before a quote are doubled.
std::string windows_command_line(const std::vector<std::string>& arguments);
