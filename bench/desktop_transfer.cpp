// desktop_transfer: one Receive command of the desktop program, as a user gives it: its main
// window (offscreen) over the settings file SETTINGS, the menu command, the Save dialog answered
// with PATH, the Transmitting dialog while the transfer runs. Prints the CPU seconds of the
// command, from the menu item to its result line, for the benchmark to set beside the command
// line's for the same transfer; the program's own start (Qt, fonts, the window) is not part of
// it. Ends with 0 when the result was "Communication Normal End.".
//   desktop_transfer SETTINGS PATH   (PATH: the file to write, or FOLDER/(FILE) for the heading's
//                                     name)
#include <stdlib.h>
#include <sys/resource.h>

#include <QApplication>
#include <filesystem>
#include <iostream>

#include "frontends/procedures/desktop.h"
#include "frontends/procedures/main_window.h"
#include "frontends/procedures/message_log.h"
#include "frontends/qt/file_dialogs.h"
#include "frontends/qt/main_window_widget.h"
#include "frontends/qt/program_resources.h"

namespace {

constexpr double MICROS_PER_SECOND = 1e6;

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / MICROS_PER_SECOND;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: desktop_transfer SETTINGS PATH\n";
        return 2;
    }
    setenv("OSTREL_SETTINGS", argv[1], 1);
    const std::string path = argv[2];
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    std::string error;
    if (!load_program_resources(error)) {
        std::cerr << "desktop_transfer: " << error << '\n';
        return 1;
    }
    const Window window = create_main_window(WNDPROC);
    if (window == NO_WINDOW) {
        return 1;
    }
    main_window_widget(window)->show();
    QCoreApplication::processEvents();
    set_file_dialog_answer([&path](FileDialogRecord& record, bool) {
        *record.file = path;
        *record.file_title = std::filesystem::path(path).filename().string();
        return true;
    });

    const double before = cpu_seconds();
    send_message(window, WM_COMMAND, CMD_RECEIVE, 0);
    const double spent = cpu_seconds() - before;

    const bool normal =
        message_log.used_lines == 1 && log_slot_text(0) == "Communication Normal End.";
    for (int slot = 0; slot < message_log.used_lines; ++slot) {
        std::cerr << log_slot_text(slot) << '\n';
    }
    std::cout << spent << std::endl;
    return normal ? 0 : 1;
}
