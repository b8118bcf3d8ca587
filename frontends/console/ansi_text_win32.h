#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text between the system's wide calls and the program's own, which is in the system's code page
// (the "ANSI" one of the programs that are not Unicode).

std::wstring wide_text(std::string_view text);
// nullopt when the code page has no character for one of the text's.
std::optional<std::string> code_page_text(std::wstring_view text);
// The code page's number, for a cause (1252).
unsigned code_page_number();

// The words that a program is handed for a command line, in the code page; nullopt, with the
// first word the code page cannot hold in `unheld`, when there is one.
std::optional<std::vector<std::string>> command_line_words(std::wstring_view line,
                                                           std::wstring& unheld);
