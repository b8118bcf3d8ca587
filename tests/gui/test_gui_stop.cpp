#include <signal.h>

#include <QTest>

#include "app/terminal_process.h"
#include "frontends/procedures/dialogs.h"
#include "frontends/qt/qt_stop_signals.h"
#include "frontends/qt/template_dialog.h"
#include "gui_fixture.h"

namespace {

using ::testing::ElementsAre;

constexpr int CLOSE_WITHIN_MS = 5000;

class GuiStopTest : public GuiTest {
  protected:
    // Whether the main window is gone within a few seconds, with the settings saved.
    bool closed() {
        return QTest::qWaitFor([this] { return gui->widget() == nullptr; }, CLOSE_WITHIN_MS) &&
               !dir.read("ostrel.ini").empty();
    }

    StopSignals stop_signals;
};

// A service manager's stop in the middle of a transfer: the transfer ends as its Abort button
// ends it, and then the program as its Exit command does.
TEST_F(GuiStopTest, TerminationAbortsTheTransferThenClosesTheWindow) {
    const TempDir terminal_dir;
    TerminalProcess terminal;
    ASSERT_TRUE(terminal.start({"--delay", "60", "receive", "--dir", terminal_dir / ""},
                               TerminalLine::pseudo_terminal));
    settings.port_devices[0] = terminal.device();
    std::string program;
    for (int line = 10; line < 400; line += 10) {
        program += std::to_string(line) + " REM\r\n";
    }
    dir.write("LONG.PD3", program);
    gui->open_answers = {dir / "LONG.PD3"};
    when_shown(ABORT_TEMPLATE, [](TemplateDialog&) { ::raise(SIGTERM); });

    gui->trigger(CMD_SEND);

    EXPECT_THAT(gui->log_lines(), ElementsAre("90 : Aborted by break key."));
    EXPECT_TRUE(closed());
}

TEST_F(GuiStopTest, AHangUpClosesAnOpenDialogAndThenTheWindow) {
    when_shown(OPTION_TEMPLATE, [](TemplateDialog&) { ::raise(SIGHUP); });
    gui->trigger(CMD_SETTINGS);
    EXPECT_TRUE(closed());
}

}  // namespace
