#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

// The words after the program's name, parsed as ostrel parses its own: the command word first
// (command_word_first), the word of no command told with the nearest one, the parser's refusal
// as the one usage line. The commands' callbacks run as the parser meets them. Returns what the
// program exits with: `status` as the command left it, 0 after the help, or EXIT_USAGE.
int parse_program_words(CLI::App& app, const std::vector<std::string>& words, const int& status);
