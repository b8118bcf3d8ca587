// Renders the desktop program's main window after a transfer and each of its dialogs into PNG
// files: ostrel-gui-screenshots FOLDER. It drives the program as the GUI tests do, against the
// simulated terminal, on the display that DISPLAY names: each picture is the screen's own where the
// window stands, its window manager's frame included, so that what the frame carries (a caption
// whole, the buttons that the template gives) shows as a user sees it. scripts/screenshots.sh runs
// it on a virtual display with a window manager.

#include <stdlib.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <iostream>

#include "app/terminal_process.h"
#include "frontends/procedures/desktop.h"
#include "frontends/procedures/dialogs.h"
#include "frontends/qt/main_window_widget.h"
#include "frontends/qt/program_resources.h"
#include "frontends/qt/template_dialog.h"
#include "gui_driver.h"
#include "tests/support/temp_dir.h"

namespace {

QString folder;
int failures = 0;

// Time for the window manager to frame a window that has just shown, and to draw the frame.
constexpr int FRAMING_MS = 400;
// Around the frame, so that its edge shows against the desktop.
constexpr int MARGIN = 4;

void save(QWidget& widget, const char* name) {
    const QString path = folder + "/" + name + ".png";
    if (!QTest::qWaitForWindowExposed(&widget)) {
        std::cerr << "the window of " << path.toStdString() << " never showed\n";
        ++failures;
        return;
    }
    QTest::qWait(FRAMING_MS);
    const QRect frame = widget.frameGeometry().adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN);
    const QPixmap picture =
        widget.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!picture.save(path)) {
        std::cerr << "cannot write " << path.toStdString() << '\n';
        ++failures;
    }
}

// Grabs the dialog when it shows, then leaves it as the user would.
void shoot(const char* template_name, const char* name, int close_with) {
    when_shown(template_name, [name, close_with](TemplateDialog& dialog) {
        save(dialog, name);
        click(dialog, close_with);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: ostrel-gui-screenshots FOLDER\n";
        return 2;
    }
    if (std::getenv("DISPLAY") == nullptr) {
        std::cerr << "ostrel-gui-screenshots: no DISPLAY; scripts/screenshots.sh gives it one\n";
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    folder = argv[1];
    std::string error;
    if (!load_program_resources(error)) {
        std::cerr << error << '\n';
        return 1;
    }
    const TempDir work;
    setenv("OSTREL_SETTINGS", (work / "ostrel.ini").c_str(), 1);

    TerminalProcess terminal;
    if (!terminal.start({"--delay", "120", "--count", "0", "receive", "--dir", work / ""},
                        TerminalLine::pseudo_terminal)) {
        std::cerr << "cannot start ostrel-terminal\n";
        return 1;
    }
    GuiDriver gui;
    settings.port_devices[0] = terminal.device();
    work.write("STOCK.DAT",
               "100234Bolts M6 x 20       00250\r\n"
               "100235Nuts M6             01200\r\n"
               "100317Washers 6.4 mm      00875\r\n"
               "200410Hinge, steel 80 mm  00012\r\n"
               "200411Hinge, brass 60 mm  00030\r\n"
               "300118Cable tie 200 mm    05000\r\n");
    gui.open_answers = {work / "STOCK.DAT"};
    when_shown(FIELD_TEMPLATE, [](TemplateDialog& field) {
        QTest::keyClicks(control(field, ID_FIELD_EDIT), "6,20,5");
        save(field, "field-length");
        click(field, IDOK);
        when_shown(ABORT_TEMPLATE, [](TemplateDialog& transmitting) {
            // Once a few records are counted.
            QTimer::singleShot(700, &transmitting,
                               [&transmitting] { save(transmitting, "transmitting"); });
        });
    });
    gui.trigger(CMD_SEND);
    gui.open_answers = {work / "TOO-LONG-NAME.DAT"};
    gui.trigger(CMD_SEND);
    save(*gui.widget(), "main-window");

    work.write("STOCK.FLD", "file STOCK.DAT\r\nfields 6 20 5\r\n");
    gui.open_answers = {work / "STOCK.DAT"};
    when_dialog_shown("TableView", [](QDialog& view) {
        save(view, "view");
        view.reject();
    });
    gui.trigger(CMD_VIEW);

    shoot(ABOUT_TEMPLATE, "about", IDOK);
    gui.trigger(CMD_ABOUT);
    shoot(OPTION_TEMPLATE, "settings", IDCANCEL);
    gui.trigger(CMD_SETTINGS);
    shoot(PORTS_TEMPLATE, "ports", IDCANCEL);
    gui.trigger(CMD_PORTS);
    for (const std::string& line : gui.log_lines()) {
        std::cout << line << '\n';
    }
    return failures == 0 ? 0 : 1;
}
