#include <QApplication>
#include <iostream>

#include "base/usage.h"
#include "frontends/procedures/desktop.h"
#include "frontends/procedures/desktop_command_line.h"
#include "frontends/procedures/desktop_demo.h"
#include "frontends/procedures/main_window.h"
#include "main_window_widget.h"
#include "program_resources.h"
#include "program_version.h"
#include "qt_platform.h"
#include "qt_stop_signals.h"

int main(int argc, char** argv) {
    // Read before the application is made, which needs a display: --help and --version do not.
    Cause refused;
    const std::optional<DesktopCommandLine> command_line =
        read_desktop_command_line(std::vector<std::string>(argv + 1, argv + argc), refused);
    if (!command_line) {
        return usage_error(DESKTOP_PROGRAM, refused);
    }
    if (command_line->help || command_line->version) {
        std::cout << (command_line->help ? desktop_help_text() : desktop_version_text());
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(DESKTOP_PROGRAM);
    QApplication::setApplicationVersion(PROGRAM_VERSION);
    // The window procedure ends the program, when its window is destroyed.
    QApplication::setQuitOnLastWindowClosed(false);

    std::string error;
    if (!load_program_resources(error)) {
        std::cerr << DESKTOP_PROGRAM << ": " << error << '\n';
        return 1;
    }
    QApplication::setWindowIcon(program_icon());
    desktop.command_line = command_line->file;

    DesktopDemo demo;
    if (command_line->demo && !demo.start(error)) {
        std::cerr << DESKTOP_PROGRAM << ": " << error << '\n';
        return 1;
    }
    const StopSignals stop_signals;
    const Window window = create_main_window(WNDPROC);
    if (window == NO_WINDOW) {
        return 0;
    }
    if (const auto code = quit_posted()) {
        return *code;
    }
    if (command_line->demo) {
        demo.greet();
    }
    main_window_widget(window)->show();
    const int code = run_message_loop();
    return code;
}
