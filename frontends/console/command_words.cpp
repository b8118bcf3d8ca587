#include "command_words.h"

#include "app/command_line_usage.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace {

const std::vector<std::string> own_options = {"--help", "--version"};

std::vector<std::string> command_names(const CLI::App& app) {
    std::vector<std::string> names;
    // The empty filter asks for all registered commands; without an argument the call would give
    // only those parsed so far.
    for (const CLI::App* command : app.get_subcommands({})) {
        names.push_back(command->get_name());
    }
    return names;
}

Cause complaint(const char* kind, std::string_view word,
                const std::vector<std::string>& candidates) {
    std::string hint = "ostrel help lists the commands";
    if (const auto nearest = nearest_word(word, candidates)) {
        hint = "did you mean " + *nearest + "? " + hint;
    }
    return {std::string(word), std::string("no such ") + kind, hint};
}

const CLI::App* subcommand(const CLI::App& app, const std::string& word) {
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->check_name(word)) {
            return command;
        }
    }
    return nullptr;
}

// The option of a command that `word` is, with the value that follows it unless it is written
// after an '='. nullptr when it is none.
const CLI::Option* option_of(const CLI::App& command, const std::string& word) {
    if (word.size() < 2 || word[0] != '-') {
        return nullptr;
    }
    return command.get_option_no_throw(word.substr(0, word.find('=')));
}

bool takes_value(const CLI::Option& option, const std::string& word) {
    return option.get_items_expected_max() > 0 && word.find('=') == std::string::npos;
}

// Whether the word at `at` is the command's own word, and not the value of an option of it
// before it.
bool is_command_word(const CLI::App& command, const std::vector<std::string>& words,
                     std::size_t at) {
    for (std::size_t i = 0; i < at; ++i) {
        const CLI::Option* option = option_of(command, words[i]);
        if (option != nullptr && takes_value(*option, words[i])) {
            if (i + 1 == at) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

// "--suffix=" gives the option an empty value. The parser would take the word after it for the
// value instead (the PATH of a receive), so the empty value is made a word of its own.
std::vector<std::string> with_empty_values_apart(const std::vector<std::string>& given) {
    std::vector<std::string> words;
    bool options_end = false;
    for (const std::string& word : given) {
        options_end = options_end || word == "--";
        if (!options_end && word.size() > 3 && word.starts_with("--") && word.back() == '=') {
            words.push_back(word.substr(0, word.size() - 1));
            words.emplace_back();
        } else {
            words.push_back(word);
        }
    }
    return words;
}

}  // namespace

std::vector<std::string> command_word_first(const CLI::App& app,
                                            const std::vector<std::string>& given) {
    const std::vector<std::string> words = with_empty_values_apart(given);
    for (std::size_t at = 0; at < words.size(); ++at) {
        if (words[at] == "--") {
            break;
        }
        const CLI::App* command = subcommand(app, words[at]);
        if (command == nullptr || !is_command_word(*command, words, at)) {
            continue;
        }
        std::vector<std::string> rest(words.begin(), words.begin() + static_cast<long>(at));
        rest.insert(rest.end(), words.begin() + static_cast<long>(at) + 1, words.end());
        // A command of commands (service install) takes its own word first in turn.
        if (!command->get_subcommands({}).empty()) {
            rest = command_word_first(*command, rest);
        }
        std::vector<std::string> ordered = {words[at]};
        ordered.insert(ordered.end(), rest.begin(), rest.end());
        return ordered;
    }
    return words;
}

std::string help_hint(std::string_view command) {
    return command.empty() ? "see ostrel help" : "see ostrel help " + std::string(command);
}

std::optional<Cause> unknown_first_word(const CLI::App& app, std::string_view word) {
    if (word.starts_with('-')) {
        if (word == "-h" ||
            std::find(own_options.begin(), own_options.end(), word) != own_options.end()) {
            return std::nullopt;
        }
        for (const CLI::App* command : app.get_subcommands({})) {
            if (option_of(*command, std::string(word)) != nullptr) {
                return Cause{"", "name a command for " + std::string(word),
                             "ostrel help lists the commands"};
            }
        }
        return complaint("option", word, own_options);
    }
    const std::vector<std::string> names = command_names(app);
    if (std::find(names.begin(), names.end(), word) != names.end()) {
        return std::nullopt;
    }
    return complaint("command", word, names);
}

void add_help_command(CLI::App& app, int& status) {
    auto topic = std::make_shared<std::string>();
    CLI::App* help = app.add_subcommand("help", "Show the help of ostrel, or of one command");
    help->add_option("COMMAND", *topic, "The command to show the help of");
    help->callback([&app, topic, &status] {
        if (topic->empty()) {
            // The program's own help, not that of the command chosen (this one).
            std::cout << app.get_formatter()->make_help(&app, app.get_name(),
                                                        CLI::AppFormatMode::Normal);
            status = 0;
            return;
        }
        for (const CLI::App* command : app.get_subcommands({})) {
            if (command->get_name() == *topic) {
                std::cout << command->help(app.get_name());
                status = 0;
                return;
            }
        }
        status = usage_error("ostrel", complaint("command", *topic, command_names(app)));
    });
}
