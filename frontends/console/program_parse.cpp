#include "program_parse.h"

#include "app/command_line_usage.h"
#include "base/usage.h"
#include "command_words.h"

int parse_program_words(CLI::App& app, const std::vector<std::string>& given, const int& status) {
    const std::vector<std::string> words = command_word_first(app, given);
    // The parser would only say that a command is required; the word given tells more.
    if (words.empty()) {
        return usage_error(app.get_name(),
                           {"", "name a command", "ostrel help lists the commands"});
    }
    if (const std::optional<Cause> complaint = unknown_first_word(app, words.front())) {
        return usage_error(app.get_name(), *complaint);
    }
    // The parser takes the words last first.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        return usage_error(app.get_name(), parse_error_cause(app, error, help_hint));
    }
    return status;
}
