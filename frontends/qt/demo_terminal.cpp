#include "demo_terminal.h"

#include <stdlib.h>

#include <filesystem>
#include <iostream>

#include "frontends/procedures/run_ports.h"
#include "settings/settings.h"

namespace fs = std::filesystem;

DemoTerminal::~DemoTerminal() {
    terminal_.reset();
    if (!folder_.empty()) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

bool DemoTerminal::start() {
    std::string pattern = (fs::temp_directory_path() / "ostrel-gui-demo-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "ostrel-gui: cannot create a folder for the demo terminal\n";
        return false;
    }
    folder_ = pattern;
    terminal_ = std::make_unique<TerminalProcess>();
    // The terminal speaks the protocol options of the settings, as a real one would be set up.
    // Quiet: nobody reads what it would tell of each text, and a pipe that nobody reads would
    // fill and stop it in the middle of a long file.
    const CommSettings& comm = settings.comm;
    if (!terminal_->start({comm.bcc_enabled != 0 ? "--bcc" : "--no-bcc",
                           comm.serial_numbers != 0 ? "--serial" : "--no-serial", "--quiet",
                           "--count", "0", "receive", "--dir", folder_})) {
        std::cerr << "ostrel-gui: cannot start ostrel-terminal for the demo\n";
        return false;
    }
    map_port_for_run(0, terminal_->device());
    std::cerr << "ostrel-gui: COM1 is the simulated terminal on " << terminal_->device()
              << "; it keeps what you send in " << folder_ << '\n';
    return true;
}
