#include "command_line_usage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

// Between the value and the refusal in a check's message, which the parser prefixes with the
// option's name and ": ". No value typed on a command line holds it.
constexpr char VALUE_END = '\x1f';
constexpr std::string_view NAME_END = ": ";
constexpr std::size_t MOST_SLIPS = 2;

std::string folded(std::string_view word) {
    const std::size_t first = word.find_first_not_of('-');
    std::string text(word.substr(first == std::string_view::npos ? word.size() : first));
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Letters left out, added or changed, and neighbours swapped, counted as one slip each.
std::size_t slips(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The long names of a command's options.
std::vector<std::string> option_names(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            names.push_back("--" + name);
        }
    }
    return names;
}

std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The deepest command that the parser had begun to read.
const CLI::App* command_read(const CLI::App& app) {
    for (const CLI::App* command : app.get_subcommands()) {
        return command_read(*command);
    }
    return &app;
}

std::string command_name(const CLI::App& app, const CLI::App& command) {
    return &command == &app ? std::string() : command.get_name();
}

// The text after "NAME: " of a message that begins so, else the whole message.
std::pair<std::string, std::string> split_name(const std::string& message) {
    const std::size_t end = message.find(NAME_END);
    if (end == std::string::npos) {
        return {"", message};
    }
    return {message.substr(0, end), message.substr(end + NAME_END.size())};
}

Cause validation_cause(const std::string& message) {
    const auto [name, rest] = split_name(message);
    const std::size_t value_end = rest.find(VALUE_END);
    if (value_end == std::string::npos) {
        return {name, rest, {}};
    }
    std::string refusal = rest.substr(value_end + 1);
    std::string hint;
    if (const std::size_t semicolon = refusal.find("; "); semicolon != std::string::npos) {
        hint = refusal.substr(semicolon + 2);
        refusal.resize(semicolon);
    }
    // A value of its own is named by itself, one of an option after the option.
    const std::string value = rest.substr(0, value_end);
    return {name.starts_with('-') ? name + " " + value : value, refusal, hint};
}

std::string type_of(const CLI::App& command, const std::string& name) {
    const CLI::Option* option = command.get_option_no_throw(name);
    return option != nullptr ? option->get_type_name() : std::string();
}

Cause required_cause(const CLI::App& app, const CLI::App& command, const std::string& message,
                     const HelpHint& help) {
    const std::string name = message.substr(0, message.find(" is required"));
    const std::string word = command_name(app, command);
    if (name == "A subcommand") {
        std::string names;
        for (const CLI::App* sub : app.get_subcommands({})) {
            names += (names.empty() ? "" : " or ") + sub->get_name();
        }
        return {"", "name the command: " + names, help("")};
    }
    if (!name.starts_with('-')) {
        return {word, "name the " + name + (word.empty() ? "" : " to " + word), help(word)};
    }
    const std::string type = type_of(command, name);
    return {word, "give " + name + (type.empty() ? "" : " " + type), help(word)};
}

Cause extras_cause(const CLI::App& app, const CLI::App& command, const std::string& message,
                   const HelpHint& help) {
    const auto [_, extras] = split_name(message);
    const std::string first = extras.substr(0, extras.find(' '));
    const std::string word = command_name(app, command);
    const std::string of = word.empty() ? "" : " of " + word;
    if (first.starts_with('-')) {
        const std::string name = first.substr(0, first.find('='));
        std::string hint = help(word);
        if (const auto nearest = nearest_word(name, option_names(command))) {
            hint = "did you mean " + *nearest + "? " + hint;
        }
        return {name, "no such option" + of, hint};
    }
    return {first, "a word more than " + (word.empty() ? app.get_name() : word) + " takes",
            help(word)};
}

// "A excludes B", "A requires B".
Cause pair_cause(const std::string& message, std::string_view verb, std::string_view cause,
                 const HelpHint& help, const std::string& word) {
    const std::size_t at = message.find(verb);
    return {message.substr(0, at), std::string(cause) + " " + message.substr(at + verb.size()),
            help(word)};
}

}  // namespace

Cause parse_error_cause(const CLI::App& app, const CLI::ParseError& error, const HelpHint& help) {
    const CLI::App& command = *command_read(app);
    const std::string word = command_name(app, command);
    const std::string message = error.what();
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
        Cause cause = validation_cause(message);
        if (cause.hint.empty()) {
            cause.hint = help(word);
        }
        return cause;
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        return required_cause(app, command, message, help);
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        return extras_cause(app, command, message, help);
    }
    if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
        return pair_cause(message, " excludes ", "cannot go with", help, word);
    }
    if (dynamic_cast<const CLI::RequiresError*>(&error) != nullptr) {
        return pair_cause(message, " requires ", "needs", help, word);
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
        // "Could not convert: NAME = VALUE"
        const auto [_, rest] = split_name(message);
        const std::size_t equals = rest.find(" = ");
        if (equals != std::string::npos) {
            return {rest.substr(0, equals) + " " + rest.substr(equals + 3), "not a number",
                    help(word)};
        }
        return {word, rest, help(word)};
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        const auto [name, _] = split_name(message);
        const std::string type = type_of(command, name);
        if (!name.empty() && !type.empty()) {
            return {name, "wants a value", "give " + name + " " + type};
        }
    }
    return {word, message, help(word)};
}

std::optional<std::string> nearest_word(std::string_view word,
                                        const std::vector<std::string>& candidates) {
    const std::string wanted = folded(word);
    if (wanted.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> begun;
    std::optional<std::string> best;
    std::size_t best_slips = MOST_SLIPS + 1;
    for (const std::string& candidate : candidates) {
        const std::string name = folded(candidate);
        if (name.starts_with(wanted)) {
            begun.push_back(candidate);
        }
        if (const std::size_t count = slips(wanted, name); count < best_slips) {
            best = candidate;
            best_slips = count;
        }
    }
    // A beginning that several share names none of them.
    if (begun.size() == 1) {
        return begun.front();
    }
    return best;
}

CLI::Validator value_check(ValueCheck check) {
    return CLI::Validator(
        [check = std::move(check)](const std::string& value) {
            const std::optional<Refusal> refused = check(value);
            if (!refused) {
                return std::string();
            }
            std::string text = value + VALUE_END + refused->cause;
            if (!refused->hint.empty()) {
                text += "; " + refused->hint;
            }
            return text;
        },
        "");
}

CLI::Validator one_of(std::vector<std::string> allowed, std::string cause, bool ignore_case) {
    std::string listed;
    for (const std::string& word : allowed) {
        listed += (listed.empty() ? "" : " ") + word;
    }
    return value_check([allowed = std::move(allowed), cause = std::move(cause),
                        hint = "one of " + listed,
                        ignore_case](const std::string& value) -> std::optional<Refusal> {
        const std::string wanted = ignore_case ? lower(value) : value;
        for (const std::string& word : allowed) {
            if ((ignore_case ? lower(word) : word) == wanted) {
                return std::nullopt;
            }
        }
        return Refusal{cause, hint};
    });
}

CLI::Validator number_in(double lowest, double highest) {
    std::ostringstream range;
    range << "give a number from " << lowest << " to " << highest;
    return value_check(
        [lowest, highest, hint = range.str()](const std::string& value) -> std::optional<Refusal> {
            char* end = nullptr;
            const double number = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || !std::isfinite(number)) {
                return Refusal{"not a number", hint};
            }
            if (number < lowest || number > highest) {
                return Refusal{"out of range", hint};
            }
            return std::nullopt;
        });
}

CLI::Validator existing_file() {
    return value_check([](const std::string& value) -> std::optional<Refusal> {
        std::error_code error;
        if (std::filesystem::is_regular_file(value, error)) {
            return std::nullopt;
        }
        return Refusal{"no such file", "give the path of a file that exists"};
    });
}

CLI::Validator existing_folder() {
    return value_check([](const std::string& value) -> std::optional<Refusal> {
        std::error_code error;
        if (std::filesystem::is_directory(value, error)) {
            return std::nullopt;
        }
        return Refusal{"no such folder", "give the path of a folder that exists"};
    });
}
