#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/usage.h"
#include "command_words.h"
#include "data_commands.h"
#include "demo_command.h"
#include "info_commands.h"
#include "program_parse.h"
#include "program_version.h"
#include "program_words.h"
#include "service_commands.h"
#include "status_command.h"
#include "transfer_commands.h"

int main(int argc, char** argv) {
    const std::optional<std::vector<std::string>> words = program_words(argc, argv);
    if (!words) {
        return EXIT_USAGE;
    }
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
    add_service_commands(app, status);
    add_status_command(app, status);
    add_demo_command(app, status);
    add_help_command(app, status);
    return parse_program_words(app, *words, status);
}
