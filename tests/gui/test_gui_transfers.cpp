#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "app/terminal_process.h"
#include "base/log.h"
#include "frontends/procedures/dialogs.h"
#include "frontends/qt/main_window_widget.h"
#include "frontends/qt/template_dialog.h"
#include "gui_fixture.h"
#include "tests/network/terminal_server.h"

namespace fs = std::filesystem;

namespace {

using ::testing::ElementsAre;

constexpr const char* ANSWER_DELAY_MS = "20";

// Item number (6), description (20), quantity (5).
constexpr const char* STOCK =
    "100234Bolts M6 x 20       00250\r\n"
    "100235Nuts M6             01200\r\n"
    "100317Washers 6.4 mm      00875\r\n";

class GuiTransferTest : public GuiTest {
  protected:
    void start_terminal(const std::vector<std::string>& arguments) {
        ASSERT_TRUE(terminal.start(arguments, TerminalLine::pseudo_terminal));
        settings.port_devices[0] = terminal.device();
    }

    // What the user sees while the transfer runs: the Transmitting dialog, and the main
    // window's commands out of reach. While bytes keep coming the event loop turns once a frame,
    // so the terminal holds its answers back for the transfer to last a few frames.
    void watch_transmitting() {
        // The handler only records; the comparisons wait until the transfer is over.
        when_shown(ABORT_TEMPLATE, [this](TemplateDialog& dialog) {
            transmitting_title = dialog.windowTitle().toStdString();
            menu_enabled_during = gui->widget()->menuBar()->isEnabled();
        });
    }

    TerminalProcess terminal;
    std::string transmitting_title;
    // Empty until the Transmitting dialog has been seen, so comparing it with false also fails
    // when that dialog never came up.
    std::optional<bool> menu_enabled_during;
};

TEST_F(GuiTransferTest, SendWithFieldLengthsTypedInTheDialog) {
    const TempDir terminal_dir;
    start_terminal({"--delay", ANSWER_DELAY_MS, "receive", "--dir", terminal_dir.path().string()});
    dir.write("STOCK.DAT", STOCK);
    gui->open_answers = {dir / "STOCK.DAT"};
    when_shown(FIELD_TEMPLATE, [this](TemplateDialog& field) {
        // The lengths 6, 20 and 5 cover the 31 characters of a STOCK record before its line end.
        QTest::keyClicks(control(field, ID_FIELD_EDIT), "6,20,5");
        click(field, IDOK);
        watch_transmitting();
    });
    gui->trigger(CMD_SEND);

    EXPECT_THAT(gui->log_lines(), ElementsAre("Communication Normal End."));
    EXPECT_EQ(gui->widget()->windowTitle(), "Ostrel - STOCK.DAT");
    EXPECT_EQ(transmitting_title, "Transmitting");
    EXPECT_EQ(menu_enabled_during, false);
    EXPECT_TRUE(gui->widget()->menuBar()->isEnabled());
    terminal.finish();
    EXPECT_EQ(terminal_dir.read("STOCK.DAT"), STOCK);
}

TEST_F(GuiTransferTest, ReceiveUnderTheNameTheHeadingCarries) {
    const TempDir terminal_dir;
    terminal_dir.write("STOCK.DAT", STOCK);
    start_terminal(
        {"--delay", ANSWER_DELAY_MS, "send", terminal_dir / "STOCK.DAT", "--fields", "6,20,5"});
    // The answer keeps the placeholder "(file)", yet the data is expected in STOCK.DAT, the name
    // that the terminal sends.
    gui->save_answers = {dir / "(file)"};
    watch_transmitting();
    gui->trigger(CMD_RECEIVE);

    EXPECT_THAT(gui->log_lines(), ElementsAre("Communication Normal End."));
    EXPECT_EQ(menu_enabled_during, false);
    EXPECT_EQ(dir.read("STOCK.DAT"), STOCK);
    // The lengths from the terminal are also kept beside the data, in STOCK.FLD: the word fields,
    // a tab, then the numbers parted by blanks.
    EXPECT_NE(dir.read("STOCK.FLD").find("fields\t6 20 5"), std::string::npos);
}

// A terminal server's URL typed into Options > Ports takes the next transfer there.
TEST_F(GuiTransferTest, SendThroughATerminalServerNamedInThePortsDialog) {
    const TempDir terminal_dir;
    ASSERT_TRUE(terminal.start({"receive", "--dir", terminal_dir.path().string()},
                               TerminalLine::pseudo_terminal));
    const TerminalServer server(dir, Accepter::rfc2217, terminal.device());
    when_shown(PORTS_TEMPLATE, [&server](TemplateDialog& ports) {
        auto* com1 = qobject_cast<QComboBox*>(control(ports, ID_PORT_DEVICE_COM1));
        ASSERT_NE(com1, nullptr);
        com1->lineEdit()->selectAll();
        QTest::keyClicks(com1->lineEdit(), QString::fromStdString(server.url()));
        click(ports, IDOK);
    });
    gui->trigger(CMD_PORTS);
    dir.write("STOCK.DAT", STOCK);
    dir.write("STOCK.FLD", "file STOCK.DAT\r\nfields 6 20 5\r\n");
    gui->open_answers = {dir / "STOCK.DAT"};
    gui->trigger(CMD_SEND);

    EXPECT_THAT(gui->log_lines(), ElementsAre("Communication Normal End."));
    terminal.finish();
    EXPECT_EQ(terminal_dir.read("STOCK.DAT"), STOCK);
}

// Whether the dialog, painted afresh as after being covered, shows text below its top strip.
bool counter_painted(TemplateDialog& dialog) {
    const QImage image = dialog.client()->grab().toImage();
    const QColor face = dialog.palette().color(QPalette::Window);
    for (int y = PROGRESS_TOP; y < control(dialog, IDCANCEL)->y(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, y)).lightness() < face.lightness() - 80) {
                return true;
            }
        }
    }
    return false;
}

// Escape and Enter do not reach the Transmitting dialog during a transfer: only the button
// aborts. Keys that stopped the transfer would end it at its next wait, so the counter going on
// after them shows that they did not.
TEST_F(GuiTransferTest, CounterSurvivesARepaintAndAbortEndsTheSend) {
    const TempDir terminal_dir;
    start_terminal({"--delay", "60", "receive", "--dir", terminal_dir.path().string()});
    std::string program;
    for (int line = 10; line < 400; line += 10) {
        program += std::to_string(line) + " REM\r\n";
    }
    dir.write("LONG.PD3", program);
    gui->open_answers = {dir / "LONG.PD3"};
    std::optional<bool> painted;
    std::optional<bool> keys_ignored;
    std::optional<std::string> after_keys;  // the counter when the keys were pressed
    when_shown(ABORT_TEMPLATE, [&painted, &keys_ignored, &after_keys](TemplateDialog& dialog) {
        auto* poll = new QTimer(&dialog);
        QObject::connect(poll, &QTimer::timeout,
                         [poll, &dialog, &painted, &keys_ignored, &after_keys] {
                             const std::string& counter = window_frontend.counter_text();
                             if (counter.empty()) {
                                 return;
                             }
                             if (!after_keys) {
                                 painted = counter_painted(dialog);
                                 QTest::keyClick(&dialog, Qt::Key_Escape);
                                 QTest::keyClick(&dialog, Qt::Key_Return);
                                 after_keys = counter;
                                 return;
                             }
                             if (counter == *after_keys) {
                                 return;
                             }
                             poll->stop();
                             keys_ignored = true;
                             click(dialog, IDCANCEL);
                         });
        poll->start(20);
    });
    gui->trigger(CMD_SEND);
    EXPECT_EQ(painted, true);
    EXPECT_EQ(keys_ignored, true);
    EXPECT_THAT(gui->log_lines(), ElementsAre("90 : Aborted by break key."));
    EXPECT_TRUE(gui->widget()->menuBar()->isEnabled());
}

// A terminal that never sends: the Receive waits, its Transmitting dialog up, until Abort.
class GuiWaitingReceiveTest : public GuiTransferTest {
  protected:
    void receive_from_a_silent_terminal(std::function<void(TemplateDialog&)> look) {
        silent.start({"receive", "--silent", "--dir", dir.path().string()},
                     TerminalLine::pseudo_terminal);
        settings.port_devices[0] = silent.device();
        gui->save_answers = {dir / "(file)"};
        when_shown(ABORT_TEMPLATE, [look](TemplateDialog& transmitting) {
            look(transmitting);
            click(transmitting, IDCANCEL);
        });
        gui->trigger(CMD_RECEIVE);
        EXPECT_EQ(gui->log_lines().back(), "90 : Aborted by break key.");
    }

    // A second process beside the inherited terminal, so that one test can send to the first and
    // then receive from this one.
    TerminalProcess silent;
};

TEST_F(GuiWaitingReceiveTest, AReceiveAfterASendShowsNoCounterUntilAHeadingComes) {
    const TempDir terminal_dir;
    start_terminal({"receive", "--dir", terminal_dir.path().string()});
    dir.write("STOCK.DAT", STOCK);
    dir.write("STOCK.FLD", "file STOCK.DAT\r\nfields 6 20 5\r\n");
    gui->open_answers = {dir / "STOCK.DAT"};
    gui->trigger(CMD_SEND);
    ASSERT_THAT(gui->log_lines(), ElementsAre("Communication Normal End."));
    ASSERT_EQ(window_frontend.counter_text(), "00003 / 00003");

    std::string counter;
    std::optional<bool> painted;
    receive_from_a_silent_terminal([&counter, &painted](TemplateDialog& transmitting) {
        counter = window_frontend.counter_text();
        painted = counter_painted(transmitting);
    });
    EXPECT_EQ(counter, "");
    EXPECT_EQ(painted, false);
}

// The window's commands are disabled during a transfer, but the log keeps the window-text colour
// on the window colour.
TEST_F(GuiWaitingReceiveTest, TheLogKeepsItsColoursWhileATransferRuns) {
    window_frontend.log_line("MMMM HHHH");
    QImage log_picture;
    receive_from_a_silent_terminal([this, &log_picture](TemplateDialog&) {
        log_picture = gui->widget()->client()->grab().toImage();
    });
    ASSERT_FALSE(log_picture.isNull());
    const QPalette colours = gui->widget()->client()->palette();
    const QColor text = colours.color(QPalette::Active, QPalette::Text);
    const QColor back = colours.color(QPalette::Active, QPalette::Base);
    ASSERT_NE(text, colours.color(QPalette::Disabled, QPalette::Text));
    bool text_drawn = false;
    for (int y = 0; y < message_log.line_height; ++y) {
        for (int x = 0; x < log_picture.width() / 2; ++x) {
            text_drawn = text_drawn || QColor(log_picture.pixel(x, y)) == text;
        }
    }
    EXPECT_TRUE(text_drawn);
    EXPECT_EQ(QColor(log_picture.pixel(log_picture.width() - 2, 1)), back);
}

// File > Receive Continuously: the loop waits for its port, receives the files of two terminals
// plugged in one after the other into the folder chosen, each with its result line, says between
// them what it waits for, in a text that the dialog shows whole, and ends at Abort, with nothing
// of the wait left.
TEST_F(GuiTransferTest, ReceiveContinuouslyTakesTwoTerminalsInTurnUntilAbort) {
    const std::string items = "200001Screws M4 x 10      00100\r\n";
    const TempDir terminal_dir;
    terminal_dir.write("STOCK.DAT", STOCK);
    terminal_dir.write("ITEMS.DAT", items);
    fs::create_directory(dir / "pc");
    const std::string cradle = dir / "cradle";
    settings.port_devices[0] = cradle;
    TerminalProcess terminals[3];
    const auto plug_in = [&](TerminalProcess& terminal, const std::vector<std::string>& words) {
        ASSERT_TRUE(terminal.start(words, TerminalLine::pseudo_terminal));
        std::error_code ignored;
        fs::remove(cradle, ignored);
        fs::create_symlink(terminal.device(), cradle);
    };
    const auto sent = [&](const char* file) {
        return std::vector<std::string>{"send", terminal_dir / file, "--fields", "6,20,5"};
    };
    // A file is there once its transfer ended well: the log keeps only its last lines.
    const auto arrived = [this](const char* file) {
        return fs::exists(fs::path(dir / "pc") / file);
    };
    gui->save_answers = {dir / "pc/(file)"};
    std::vector<std::string> counters;  // the counter at each step of the test
    when_shown(ABORT_TEMPLATE, [&](TemplateDialog& dialog) {
        auto* poll = new QTimer(&dialog);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            const std::string& counter = window_frontend.counter_text();
            if (counters.empty() && counter == "Port awaited...") {
                counters.push_back(counter);
                plug_in(terminals[0], sent("STOCK.DAT"));
            } else if (counters.size() == 1 && arrived("STOCK.DAT")) {
                counters.push_back(counter);
                plug_in(terminals[1], sent("ITEMS.DAT"));
            } else if (counters.size() == 2 && arrived("ITEMS.DAT")) {
                counters.push_back(counter);
                plug_in(terminals[2], {"receive", "--silent", "--dir", terminal_dir.path()});
            } else if (counters.size() == 3 && counter == "Next terminal...") {
                counters.push_back(counter);
                for (const char* text : {"Next terminal...", "Port awaited..."}) {
                    EXPECT_LE(text_width(desktop.abort_dialog, text),
                              progress_rect.right - progress_rect.left)
                        << text;
                }
                poll->stop();
                click(dialog, IDCANCEL);
            }
        });
        poll->start(20);
    });
    gui->trigger(CMD_RECEIVE_CONTINUOUSLY);

    ASSERT_EQ(counters.size(), 4u) << ::testing::PrintToString(gui->log_lines());
    const std::vector<std::string> lines = gui->log_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Communication Normal End."), lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "90 : Aborted by break key."), 0);
    EXPECT_TRUE(gui->widget()->menuBar()->isEnabled());
    EXPECT_EQ(dir.read("pc/STOCK.DAT"), STOCK);
    EXPECT_EQ(dir.read("pc/ITEMS.DAT"), items);
    EXPECT_NE(dir.read("pc/ITEMS.FLD").find("fields\t6 20 5"), std::string::npos);
}

// Abort in the middle of a continuous receive ends that transfer as Abort does, with nothing of
// it in the folder, and the loop with it.
TEST_F(GuiTransferTest, AbortDuringAContinuousReceiveEndsTheTransferAndTheLoop) {
    const TempDir terminal_dir;
    terminal_dir.write("STOCK.DAT", STOCK);
    start_terminal(
        {"send", terminal_dir / "STOCK.DAT", "--fields", "6,20,5", "--silent-after", "1"});
    fs::create_directory(dir / "pc");
    gui->save_answers = {dir / "pc/(file)"};
    when_shown(ABORT_TEMPLATE, [](TemplateDialog& dialog) {
        auto* poll = new QTimer(&dialog);
        QObject::connect(poll, &QTimer::timeout, [poll, &dialog] {
            // The record counter, not a wait's text: the transfer is under way.
            if (window_frontend.counter_text().find(" / ") != std::string::npos) {
                poll->stop();
                click(dialog, IDCANCEL);
            }
        });
        poll->start(20);
    });
    gui->trigger(CMD_RECEIVE_CONTINUOUSLY);

    EXPECT_EQ(gui->log_lines().back(), "90 : Aborted by break key.");
    EXPECT_TRUE(gui->widget()->menuBar()->isEnabled());
    EXPECT_TRUE(fs::is_empty(dir / "pc"));
}

}  // namespace
