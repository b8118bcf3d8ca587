#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/usage.h"

// The word among the candidates that the user most likely meant: the one that the word begins
// (ignoring case, the dashes of an option aside), else the nearest within two typing slips (a
// letter left out, added, changed, or two swapped). nullopt when none is that near.
std::optional<std::string> nearest_word(std::string_view word,
                                        const std::vector<std::string>& candidates);

// What is wrong with the first word of the command line, before the parser sees it: a command or
// an option that the program does not have, with the nearest one it has. nullopt when the word
// is one of them.
std::optional<Cause> unknown_first_word(const CLI::App& app, std::string_view word);

// The words after the program's name with the command word first: the options given before it
// are the command's own, and follow it in the order given, so that of an option given on both
// sides the later counts. A command word that is the value of an option before it ("--port send")
// is no command word; a command of commands orders the words after its own in the same way. The
// words as they are when none is found. An empty value written after an '=' ("--suffix=") stays
// the option's value.
std::vector<std::string> command_word_first(const CLI::App& app,
                                            const std::vector<std::string>& given);

// Where to read more of a command: "see ostrel help send"; of the program: "see ostrel help".
std::string help_hint(std::string_view command);

// `ostrel help [COMMAND]`: the help of the program, or of one command.
void add_help_command(CLI::App& app, int& status);
