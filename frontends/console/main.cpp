#include <CLI/CLI.hpp>

#include "data_commands.h"
#include "demo_command.h"
#include "info_commands.h"
#include "transfer_commands.h"

namespace {

// Usage errors end with the status of sysexits' EX_USAGE, before any port is opened.
constexpr int EXIT_USAGE = 64;

}  // namespace

int main(int argc, char** argv) {
    CLI::App app(
        "Ostrel: moves files between this computer and a handheld terminal over a "
        "serial line.",
        "ostrel");
    app.set_version_flag("--version", std::string("ostrel ") + OSTREL_VERSION);
    app.require_subcommand(1);
    int status = 0;
    add_transfer_commands(app, status);
    add_data_commands(app, status);
    add_info_commands(app, status);
    add_demo_command(app, status);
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
