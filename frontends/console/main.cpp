/*
 * Registers the commands, parses the arguments and returns the status left by the chosen command.
 * The callbacks run inside the parse and write to status by reference, so both must be set up
 * before it.
 */
#include <CLI/CLI.hpp>
#include <iostream>

#include "command_words.h"
#include "data_commands.h"
#include "demo_command.h"
#include "info_commands.h"
#include "program_version.h"
#include "transfer_commands.h"

int main(int argc, char** argv) {
    CLI::App app(
        "Ostrel: moves files between this computer and a handheld terminal over a "
        "serial line.",
        "ostrel");
    app.set_version_flag("--version", std::string("ostrel ") + PROGRAM_VERSION);
    app.require_subcommand(1);
    int status = 0;
    add_transfer_commands(app, status);
    add_data_commands(app, status);
    add_info_commands(app, status);
    add_demo_command(app, status);
    add_help_command(app, status);
    // The parser would only say that a command is required; the word given tells more.
    const std::optional<std::string> complaint =
        argc > 1 ? unknown_first_word(app, argv[1])
                 : "name a command (ostrel help lists the commands)";
    if (complaint) {
        std::cerr << "ostrel: " << *complaint << '\n';
        return EXIT_USAGE;
    }
    // Help and version requests arrive as CLI::Success, which is derived from ParseError and so
    // must be caught first. For real errors the parser prints its message, but its own exit code
    // gives way to EXIT_USAGE.
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return EXIT_USAGE;
    }
    return status;
}
