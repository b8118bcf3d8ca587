#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

// Usage errors end with the status of sysexits' EX_USAGE, before any port is opened.
inline constexpr int EXIT_USAGE = 64;

// The word among the candidates that the user most likely meant: the one that the word begins
// (ignoring case, the dashes of an option aside), else the nearest within two typing slips (a
// letter left out, added, changed, or two swapped). nullopt when none is that near.
std::optional<std::string> nearest_word(std::string_view word,
                                        const std::vector<std::string>& candidates);

// What is wrong with the first word of the command line, before the parser sees it: a command or
// an option that the program does not have, with the nearest one it has. nullopt when the word
// is one of them.
std::optional<std::string> unknown_first_word(const CLI::App& app, std::string_view word);

// `ostrel help [COMMAND]`: the help of the program, or of one command.
void add_help_command(CLI::App& app, int& status);
