#include <iostream>

#include "base/result_code.h"
#include "demo_command.h"

// The demo starts the simulated terminal on a pseudo-terminal of its own, which this system does
// not have; the terminal reaches a COM port instead.
void add_demo_command(CLI::App& app, int& status) {
    CLI::App* demo = app.add_subcommand(
        "demo", "Send and receive files with the simulated terminal (on Windows: see the text)");
    demo->callback([&status] {
        std::cerr << "ostrel demo: the simulated terminal needs a pseudo-terminal, which Windows "
                     "does not have.\nJoin two COM ports with a null-modem cable, start "
                     "\"ostrel-terminal --device COM2 receive\" on one and "
                     "\"ostrel send FILE --port COM1\" on the other.\n";
        status = Er_PORT;
    });
}
