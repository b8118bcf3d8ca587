#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include "frontends/procedures/dialogs.h"
#include "frontends/qt/file_dialogs.h"
#include "frontends/qt/main_window_widget.h"
#include "frontends/qt/template_dialog.h"
#include "gui_fixture.h"
#include "settings/option_dialog.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A control that is missing or is not a button counts as unchecked; control() has already failed
// the test if it is missing.
bool checked(TemplateDialog& dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(control(dialog, id));
    return button != nullptr && button->isChecked();
}

TEST_F(GuiTest, MenuBarHasTheScriptsMenusAndCommands) {
    QStringList menus;
    for (QAction* action : gui->widget()->menuBar()->actions()) {
        menus << action->text();
    }
    EXPECT_EQ(menus, QStringList({"&File", "&Options", "&Help"}));
    for (const int id : {CMD_SEND, CMD_RECEIVE, CMD_RECEIVE_CONTINUOUSLY, CMD_VIEW, CMD_EXIT,
                         CMD_SETTINGS, CMD_PORTS, CMD_ABOUT}) {
        EXPECT_TRUE(gui->has_menu_item(id)) << id;
    }
    EXPECT_EQ(gui->widget()->windowTitle(), "Ostrel");
}

TEST_F(GuiTest, AboutBoxClosesWithItsButton) {
    // Shows that the handler ran, since its own expectations count for nothing if no dialog
    // appears.
    bool shown = false;
    when_shown(ABOUT_TEMPLATE, [&](TemplateDialog& about) {
        shown = true;
        EXPECT_EQ(about.windowTitle(), "About Ostrel");
        click(about, IDOK);
    });
    gui->trigger(CMD_ABOUT);
    EXPECT_TRUE(shown);
}

TEST_F(GuiTest, SettingsDialogCommitsTheClicksOnOk) {
    when_shown(OPTION_TEMPLATE, [](TemplateDialog& options) {
        EXPECT_TRUE(checked(options, ID_PORT_COM1));
        EXPECT_TRUE(checked(options, ID_BAUD_19200));
        EXPECT_FALSE(control(options, ID_BAUD_38400)->isVisible());
        click(options, ID_PORT_COM1 + 1);
        // The baud ids follow one another from 300, so four further is 4800, as checked below.
        click(options, ID_BAUD_300 + 4);
        click(options, 1014);
        click(options, ID_BINARY_FILE);
        // Only one button of a group is ever selected.
        EXPECT_FALSE(checked(options, ID_PORT_COM1));
        EXPECT_TRUE(checked(options, ID_PORT_COM1 + 1));
        EXPECT_TRUE(checked(options, ID_BINARY_FILE));
        // The clicks stay within the dialog until OK: the second port is already selected on
        // screen while the setting is still 0.
        EXPECT_EQ(settings.comm.port_index, 0);
        click(options, IDOK);
    });
    gui->trigger(CMD_SETTINGS);
    EXPECT_EQ(settings.comm.port_index, 1);
    EXPECT_EQ(settings.comm.baud_rate, 4800U);
    EXPECT_EQ(settings.comm.parity, 2);
    EXPECT_EQ(settings.binary_file, 1);
}

TEST_F(GuiTest, SettingsDialogDropsTheClicksOnEscape) {
    // With this set the 38400 button is visible; the test above finds it hidden at the default.
    settings.max_speed = 1;
    when_shown(OPTION_TEMPLATE, [](TemplateDialog& options) {
        EXPECT_TRUE(control(options, ID_BAUD_38400)->isVisible());
        click(options, ID_BAUD_38400);
        click(options, ID_PORT_COM1 + 3);
        // Sent to the dialog itself. Both choices clicked before it must be lost, leaving 19200
        // baud and port index 0.
        QTest::keyClick(&options, Qt::Key_Escape);
    });
    gui->trigger(CMD_SETTINGS);
    EXPECT_EQ(settings.comm.baud_rate, 19200U);
    EXPECT_EQ(settings.comm.port_index, 0);
}

TEST_F(GuiTest, PortsDialogTakesATypedDevice) {
    when_shown(PORTS_TEMPLATE, [](TemplateDialog& ports) {
        auto* com3 = qobject_cast<QComboBox*>(control(ports, ID_PORT_DEVICE_COM1 + 2));
        ASSERT_NE(com3, nullptr);
        EXPECT_EQ(com3->currentText(), "/dev/ttyS2");
        // Selects the present device name so that the typed one replaces it and is not added to
        // it.
        com3->lineEdit()->selectAll();
        QTest::keyClicks(com3->lineEdit(), "/dev/ttyUSB3");
        click(ports, IDOK);
    });
    gui->trigger(CMD_PORTS);
    EXPECT_EQ(settings.port_devices[2], "/dev/ttyUSB3");
}

TEST_F(GuiTest, ExitSavesTheSettingsAndClosesTheWindow) {
    settings.comm.baud_rate = 9600;
    gui->trigger(CMD_EXIT);
    // The window is gone but the driver remains, and its destructor copes with that.
    EXPECT_EQ(gui->widget(), nullptr);
    EXPECT_THAT(dir.read("ostrel.ini"), HasSubstr("ComParam=com1:9600,n,8,1"));
    EXPECT_THAT(dir.read("ostrel.ini"), HasSubstr("AppSizeX="));
}

TEST_F(GuiTest, WindowComesBackWhereItWasClosed) {
    // The fixture has already opened a window. It is dropped before the file is written, so that a
    // new driver starts from these values.
    gui.reset();
    log_free();
    dir.write("ostrel.ini", "[Windows]\nAppPosX=40\nAppPosY=-10\nAppSizeX=320\nAppSizeY=240\n");
    gui = std::make_unique<GuiDriver>();
    // Showing may move a window; the placement is applied again after that.
    const QRect placed(40, -10, 320, 240);
    // Polls, as the placement may settle only after events have run. The rectangle includes the
    // window frame, and the negative top edge must survive too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gui->widget()->frameGeometry() == placed; }));
    gui->trigger(CMD_EXIT);
    const std::string saved = dir.read("ostrel.ini");
    for (const char* key : {"AppPosX=40", "AppPosY=-10", "AppSizeX=320", "AppSizeY=240"}) {
        EXPECT_THAT(saved, HasSubstr(key));
    }
}

TEST_F(GuiTest, CancelledOpenDialogWritesNothing) {
    // A queued nullopt stands for the user pressing Cancel.
    gui->open_answers = {std::nullopt};
    gui->trigger(CMD_SEND);
    EXPECT_EQ(gui->widget()->windowTitle(), "Ostrel");
    EXPECT_TRUE(gui->log_lines().empty());
}

TEST(QtNameFilter, ShowsEveryFileAndBothCasesOfTheProgramFiles) {
    // In Qt the pattern *.* would leave out names without a dot, so it becomes a single star.
    // Other patterns are given in both cases, since matching can depend on case.
    EXPECT_EQ(qt_name_filter({"All Files (*.*)", "*.*"}), "All Files (*)");
    EXPECT_EQ(qt_name_filter({"Program Files (*.pd3;*.fn3;*.ex3)", "*.pd3;*.fn3;*.ex3"}),
              "Program Files (*.pd3 *.PD3 *.fn3 *.FN3 *.ex3 *.EX3)");
}

}  // namespace
