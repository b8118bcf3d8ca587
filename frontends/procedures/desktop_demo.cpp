#include "desktop_demo.h"

#include <filesystem>

#include "app/demo_files.h"
#include "desktop.h"
#include "settings/port_devices.h"
#include "settings/settings_file.h"
#include "window_frontend.h"

namespace fs = std::filesystem;

namespace {

// Long enough for the program's ENQ, which a Send writes as soon as the port is open.
constexpr const char* CALL_WAIT_MS = "1000";

}  // namespace

bool DesktopDemo::start(std::string& error) {
    if (!folder_.make("ostrel-gui-demo-")) {
        error = fs::temp_directory_path().string() + ": no folder can be made there; set TMPDIR";
        return false;
    }
    const fs::path offered = folder_.path() / "offered";
    std::error_code ignored;
    fs::create_directories(terminal_folder(), ignored);
    fs::create_directories(pc_folder(), ignored);
    fs::create_directories(offered, ignored);
    write_demo_files(pc_folder());
    write_demo_files(offered.string());
    // Quiet: nobody reads what it would tell of each text, and a pipe that nobody reads would
    // fill and stop it in the middle of a long file.
    if (!terminal_.start({"--quiet", "--count", "0", "receive", "--dir", terminal_folder(),
                          "--offer", (offered / "STOCK.DAT").string(), "--offer-after",
                          CALL_WAIT_MS})) {
        error =
            "ostrel-terminal: cannot be started; install the package ostrel-terminal, which holds "
            "the simulated terminal";
        return false;
    }
    // The built-in settings with the terminal as COM1, in the demo's own file.
    desktop.settings_path = (folder_.path() / "ostrel.ini").string();
    desktop.demo_device = terminal_.device();
    set_port_device(0, terminal_.device());
    if (const auto problem = save_settings(desktop.settings_path, {100, 100, 400, 300})) {
        error = desktop.settings_path + ": " + *problem;
        return false;
    }
    if (desktop.command_line.empty()) {
        desktop.command_line = (fs::path(pc_folder()) / "STOCK.DAT").string();
    }
    return true;
}

void DesktopDemo::greet() const {
    window_frontend.note_line("Demo: COM1 is a simulated terminal.");
    window_frontend.note_line("File > Send: STOCK.DAT to the terminal.");
    window_frontend.note_line("File > Receive: the terminal's STOCK.DAT.");
}

std::string DesktopDemo::terminal_folder() const {
    return (folder_.path() / "terminal").string();
}

std::string DesktopDemo::pc_folder() const {
    return (folder_.path() / "pc").string();
}
