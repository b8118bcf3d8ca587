#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "base/cause.h"

// The command-line parser's refusals in the programs' own words: what is wrong, and what is
// allowed or where to look, as a Cause that base/usage.h turns into the one usage line.

// Where to read more about a command ("see ostrel help send"), or about the program when
// `command` is empty.
using HelpHint = std::function<std::string(std::string_view command)>;

// The cause of a parse error of `app`, told of the command that was being read.
Cause parse_error_cause(const CLI::App& app, const CLI::ParseError& error, const HelpHint& help);

// What is wrong with an option's value: the cause and what is allowed instead.
struct Refusal {
    std::string cause;
    std::string hint;
};
using ValueCheck = std::function<std::optional<Refusal>(const std::string& value)>;

// A check of an option's value whose refusal parse_error_cause tells as "--OPTION VALUE: CAUSE;
// HINT".
CLI::Validator value_check(ValueCheck check);

// The word among the candidates that the user most likely meant: the one that the word begins
// (ignoring case, the dashes of an option aside), else the nearest within two typing slips (a
// letter left out, added, changed, or two swapped). nullopt when none is that near.
std::optional<std::string> nearest_word(std::string_view word,
                                        const std::vector<std::string>& candidates);

// The usual checks: one of a list of words (ignoring case), a number within bounds, an existing
// file or folder.
CLI::Validator one_of(std::vector<std::string> allowed, std::string cause,
                      bool ignore_case = false);
CLI::Validator number_in(double lowest, double highest);
CLI::Validator existing_file();
CLI::Validator existing_folder();
