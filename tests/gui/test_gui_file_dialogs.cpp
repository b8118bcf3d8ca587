// Qt's own Open and Save dialogs, as the Send and Receive commands show them, and the file that
// the command line names for the Send dialog.
#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "frontends/procedures/desktop_command_line.h"
#include "frontends/qt/file_dialogs.h"
#include "gui_fixture.h"

namespace {

using ::testing::Contains;

constexpr const char* NO_PORT = "75 : Designated Port not available.";

// The real dialogs, and a port that does not open, so that a chosen file ends the command at
// once.
class GuiFileDialogTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        set_file_dialog_answer({});
        settings.port_devices[0] = dir / "no-such-port";
    }

    // The path typed as the file's name, then taken as the Open or Save button takes it. (The
    // dialog's selectFile leaves the name alone while the name's box has the focus.)
    static void choose(QFileDialog& dialog, const std::string& path) {
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path));
        static_cast<QDialog&>(dialog).accept();
    }
};

TEST_F(GuiFileDialogTest, TheFilterChosenLastIsTheOneBothDialogsShowNext) {
    dir.write("PROG.PD3", "10 REM\r\n");
    QString first_shown;
    when_file_dialog_shown([this, &first_shown](QFileDialog& open) {
        first_shown = open.selectedNameFilter();
        auto* types = open.findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        QTest::keyClick(types, Qt::Key_Down);
        choose(open, dir / "PROG.PD3");
    });
    gui->trigger(CMD_SEND);
    EXPECT_THAT(gui->log_lines(), Contains(NO_PORT));

    QStringList shown_next;
    for (const int command : {CMD_SEND, CMD_RECEIVE}) {
        when_file_dialog_shown([&shown_next](QFileDialog& dialog) {
            shown_next << dialog.selectedNameFilter();
            dialog.reject();
        });
        gui->trigger(command);
    }
    EXPECT_TRUE(first_shown.startsWith("All Files")) << first_shown.toStdString();
    ASSERT_EQ(shown_next.size(), 2);
    for (const QString& filter : shown_next) {
        EXPECT_TRUE(filter.startsWith("Program Files")) << filter.toStdString();
    }
}

// A receive never replaces an older file unless it succeeds, so the dialog need not ask.
TEST_F(GuiFileDialogTest, SaveDialogTakesAnExistingNameWithoutAsking) {
    dir.write("STOCK.DAT", "kept\r\n");
    bool asked = false;
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [&asked] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = true;
            box->button(QMessageBox::Yes)->click();
        }
    });
    watch->start(10);
    when_file_dialog_shown([this](QFileDialog& save) { choose(save, dir / "STOCK.DAT"); });
    gui->trigger(CMD_RECEIVE);
    delete watch;

    EXPECT_FALSE(asked);
    EXPECT_THAT(gui->log_lines(), Contains(NO_PORT));
    EXPECT_EQ(dir.read("STOCK.DAT"), "kept\r\n");
}

// The words of the command line make one name, as the Windows build takes its command line: a
// name with an unquoted blank is dropped by the name check, not cut to its first word.
TEST_F(GuiTest, TheWholeCommandLineNamesTheSendDialogsFile) {
    struct Case {
        std::vector<std::string> arguments;
        const char* offered;
    };
    const Case cases[] = {
        {{"STOCK.DAT"}, "STOCK.DAT"},
        {{"--demo", "--", "STOCK.DAT"}, "STOCK.DAT"},
        {{"MY", "FILE.DAT"}, ""},
        {{"MY FILE.DAT"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments.back());
        gui.reset();
        desktop = Desktop{};
        Cause refused;
        desktop.command_line = read_desktop_command_line(c.arguments, refused).value().file;
        gui = std::make_unique<GuiDriver>();
        EXPECT_EQ(desktop.send_file_name, c.offered);
    }
}

}  // namespace
