#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "app/command_line_usage.h"
#include "command_words.h"
#include "data_commands.h"
#include "demo_command.h"
#include "info_commands.h"
#include "program_version.h"
#include "status_command.h"
#include "transfer_commands.h"

int main(int argc, char** argv) {
    CLI::App app(
        "Ostrel: moves files between this computer and a handheld terminal over a "
        "serial line.",
        "ostrel");
    app.set_version_flag("--version", std::string("ostrel ") + PROGRAM_VERSION);
    app.require_subcommand(1);
    // An option given twice (before and after the command word, say) takes the later value. The
    // commands take this from the program as they are added.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    int status = 0;
    add_transfer_commands(app, status);
    add_data_commands(app, status);
    add_info_commands(app, status);
    add_status_command(app, status);
    add_demo_command(app, status);
    add_help_command(app, status);

    std::vector<std::string> words =
        command_word_first(app, std::vector<std::string>(argv + 1, argv + argc));
    // The parser would only say that a command is required; the word given tells more.
    if (words.empty()) {
        return usage_error("ostrel", {"", "name a command", "ostrel help lists the commands"});
    }
    if (const std::optional<Cause> complaint = unknown_first_word(app, words.front())) {
        return usage_error("ostrel", *complaint);
    }
    // The parser takes the words last first.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        return usage_error("ostrel", parse_error_cause(app, error, help_hint));
    }
    return status;
}
