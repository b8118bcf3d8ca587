#include <QApplication>
#include <QCommandLineParser>
#include <iostream>

#include "demo_terminal.h"
#include "frontends/procedures/desktop.h"
#include "frontends/procedures/main_window.h"
#include "main_window_widget.h"
#include "program_resources.h"
#include "program_version.h"
#include "qt_command_line.h"
#include "qt_platform.h"
#include "qt_stop_signals.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("ostrel-gui");
    QApplication::setApplicationVersion(PROGRAM_VERSION);
    // The window procedure ends the program, when its window is destroyed.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Ostrel: moves files between this computer and a handheld terminal over a serial line.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({"demo", "Use the simulated terminal as COM1 for this run."});
    parser.addPositionalArgument("FILE", "The file that the Send dialog offers first.", "[FILE]");
    parser.process(app);

    std::string error;
    if (!load_program_resources(error)) {
        std::cerr << "ostrel-gui: " << error << '\n';
        return 1;
    }
    QApplication::setWindowIcon(program_icon());
    desktop.command_line = command_line_file(parser.positionalArguments());

    const StopSignals stop_signals;
    const Window window = create_main_window(WNDPROC);
    if (window == NO_WINDOW) {
        return 0;
    }
    DemoTerminal demo;
    if (parser.isSet("demo") && !demo.start()) {
        return 1;
    }
    if (const auto code = quit_posted()) {
        return *code;
    }
    main_window_widget(window)->show();
    const int code = run_message_loop();
    return code;
}
