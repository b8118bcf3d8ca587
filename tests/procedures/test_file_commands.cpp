#include <filesystem>

#include "frontends/procedures/file_commands.h"
#include "procedure_fixture.h"
#include "protocol/frames.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// What a transfer shows: the title, the main window's state and the Transmitting dialog.
const std::initializer_list<std::string> view_calls = {"set_window_text", "enable_window",
                                                       "create_dialog", "destroy_window"};

// The log after a port that another program holds: the result line, then its cause over as many
// lines as it needs.
const std::vector<std::string> busy_port_lines = {"75 : Designated Port not available.",
                                                  "/dev/ttyS0: in use by another program (pid 42);",
                                                  "  end that program, or choose another port"};

class FileCommandTest : public ProcedureTest {
  protected:
    // The main window is created before the test body runs, so it takes number 1 in the recorded
    // calls; the expected strings depend on that.
    void SetUp() override {
        ProcedureTest::SetUp();
        create_main_window();
    }
};

TEST_F(FileCommandTest, CancelledFileDialogsChangeNothing) {
    for (const int id : {CMD_SEND, CMD_RECEIVE, CMD_RECEIVE_CONTINUOUSLY}) {
        SCOPED_TRACE(id);
        fake.calls.clear();
        fake.open_answers = {std::nullopt};
        fake.save_answers = {std::nullopt};
        command(id);
        EXPECT_THAT(fake.calls_of(view_calls), IsEmpty());
        EXPECT_THAT(log_lines(), IsEmpty());
        EXPECT_THAT(port.opened_device, IsEmpty());
    }
}

TEST_F(FileCommandTest, SendOffersTheProgramFilesAndTheLastPathChosen) {
    // The failing port ends the first send early, yet its path must still be offered by the second
    // dialog, which is then cancelled.
    port.open_fails = true;
    dir.write("PROG.PD3", "10 REM\r\n");
    fake.open_answers = {dir / "PROG.PD3", std::nullopt};
    command(CMD_SEND);
    command(CMD_SEND);

    ASSERT_EQ(fake.file_dialogs_shown.size(), 2U);
    const FileDialogRecord& shown = fake.file_dialogs_shown[0];
    EXPECT_EQ(shown.title, "Send File");
    EXPECT_EQ(shown.flags, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
    EXPECT_EQ(shown.filters.size(), 2U);
    // The first dialog starts empty and the second with the full path chosen before, although that
    // transfer failed.
    EXPECT_THAT(fake.file_presets, ElementsAre("", dir / "PROG.PD3"));
}

TEST_F(FileCommandTest, BadNameIsReportedWithoutTheTransmittingDialog) {
    // The name has nine characters before the dot. No such file is written, so the result also
    // shows that the name is judged before a missing file could be reported.
    fake.open_answers = {dir / "NINECHARS.DAT"};
    command(CMD_SEND);
    EXPECT_THAT(fake.calls_of(view_calls),
                ElementsAre("set_window_text(1,Ostrel - NINECHARS.DAT)"));
    EXPECT_THAT(log_lines(), ElementsAre(" 2 : File name entered in wrong format."));
}

TEST_F(FileCommandTest, BusyPortIsReportedAndTheWindowIsUsableAgain) {
    port.open_fails = true;
    dir.write("PROG.PD3", "10 REM\r\n");
    fake.open_answers = {dir / "PROG.PD3"};
    command(CMD_SEND);
    // The order matters: the main window is enabled again before the dialog is destroyed. If it
    // were still disabled at that moment, Windows would activate a window of some other program
    // instead.
    EXPECT_THAT(
        fake.calls_of(view_calls),
        ElementsAre("set_window_text(1,Ostrel - PROG.PD3)", "enable_window(1,0)",
                    "create_dialog(AbortDlg2,1)", "enable_window(1,1)", "destroy_window(2)"));
    EXPECT_TRUE(fake.enabled[main]);
    EXPECT_EQ(desktop.abort_dialog, NO_WINDOW);
    EXPECT_EQ(log_lines(), busy_port_lines);
}

// A notice of the port that is no failure (a raw TCP port keeps the terminal server's own line
// settings) is in the log, before the transfer's result line.
TEST_F(FileCommandTest, NoticeOfThePortIsLoggedBeforeTheResult) {
    port.configure_notice = "socket://h:1: the server's own settings apply";
    dir.write("PROG.PD3", "10 REM\r\n");
    fake.open_answers = {dir / "PROG.PD3"};
    command(CMD_SEND);
    // Stops the test if the log is too short for the two indexed reads below.
    ASSERT_GE(log_lines().size(), 2u);
    EXPECT_EQ(log_lines()[0], "socket://h:1: the server's own settings apply");
    EXPECT_EQ(log_lines()[1], "52 : Communication error.");
}

// The layout is the transfer's own, so it is read where it shows: in the heading (two fields, of
// 5 and 10) and in the record cut into those fields.
TEST_F(FileCommandTest, FieldLengthsTypedInTheDialogLayOutTheDataFile) {
    port.on_write = [](MemoryPort& line, const Bytes&) { line.deliver({ACK}); };
    dir.write("STOCK.DAT", "abcde0123456789\r\n");
    fake.dialog_scripts[FIELD_TEMPLATE] = [](Window dialog) {
        fake.item_texts[{dialog, ID_FIELD_EDIT}] = "5";
        fake.press(dialog, ID_FIELD_EDIT, EN_CHANGE);
        fake.item_texts[{dialog, ID_FIELD_EDIT}] = "5;10";
        fake.press(dialog, ID_FIELD_EDIT, EN_CHANGE);
        fake.press(dialog, IDOK);
    };
    fake.open_answers = {dir / "STOCK.DAT"};
    command(CMD_SEND);
    const std::string line(port.line.begin(), port.line.end());
    EXPECT_THAT(line, HasSubstr("00001020510"));
    EXPECT_THAT(line, HasSubstr("abcde0123456789"));
    EXPECT_THAT(log_lines(), ElementsAre("Communication Normal End."));
}

TEST_F(FileCommandTest, CancelledFieldLengthsEndTheSendSilently) {
    dir.write("STOCK.DAT", "abcde\r\n");
    fake.dialog_scripts[FIELD_TEMPLATE] = [](Window dialog) { fake.press(dialog, IDCANCEL); };
    fake.open_answers = {dir / "STOCK.DAT"};
    command(CMD_SEND);
    // The title is set before the lengths are asked for, while disabling the main window and
    // creating the Transmitting dialog come after, so a cancel here has nothing to undo.
    EXPECT_THAT(fake.calls_of(view_calls), ElementsAre("set_window_text(1,Ostrel - STOCK.DAT)"));
    EXPECT_THAT(log_lines(), IsEmpty());
}

TEST_F(FileCommandTest, AbortPressedWhileThePortOpensSendsNothing) {
    dir.write("PROG.PD3", "10 REM\r\n");
    // The hook runs while the command is still busy. It presses Abort if the dialog exists, then
    // hands the wait to pass_time so that time goes on for the transfer.
    fake.on_dispatch = [this](std::int64_t wait_ms, int) {
        if (desktop.abort_dialog != NO_WINDOW) {
            fake.press(desktop.abort_dialog, IDCANCEL);
        }
        pass_time(wait_ms);
    };
    fake.open_answers = {dir / "PROG.PD3"};
    command(CMD_SEND);
    // An empty line means that no byte went out before the abort was noticed, and the port must
    // not be left open.
    EXPECT_THAT(port.line, IsEmpty());
    EXPECT_FALSE(port.is_open);
    EXPECT_THAT(log_lines(), ElementsAre("90 : Aborted by break key."));
    EXPECT_TRUE(fake.enabled[main]);
}

// A close that comes while the transfer runs (from the task bar, or from another program) is
// refused: nothing is saved, the window stays and the transfer goes on to its end. Once the
// command is over the window closes as ever.
TEST_F(FileCommandTest, CloseDuringATransferIsRefused) {
    dir.write("PROG.PD3", "10 REM\r\n");
    bool closed_during = false;
    fake.on_dispatch = [this, &closed_during](std::int64_t wait_ms, int) {
        // The flag limits the close to one attempt, and its check after the command proves that
        // the attempt really took place.
        if (desktop.abort_dialog != NO_WINDOW && !closed_during) {
            closed_during = true;
            // The message goes straight to the window procedure, nested inside the send command
            // that is still running.
            WNDPROC(main, WM_CLOSE, 0, 0);
        }
        pass_time(wait_ms);
    };
    fake.open_answers = {dir / "PROG.PD3"};
    command(CMD_SEND);
    EXPECT_TRUE(closed_during);
    // Window 2 is the dialog at its normal end; a destroyed main window would show as 1.
    EXPECT_THAT(fake.calls_of({"destroy_window", "post_quit_message"}),
                ElementsAre("destroy_window(2)"));
    EXPECT_FALSE(std::filesystem::exists(settings_file));
    // The transfer ran to its end: its result line, then its cause.
    ASSERT_FALSE(log_lines().empty());
    EXPECT_EQ(log_lines()[0], "52 : Communication error.");

    // The same message now closes the program. The calls were not cleared, so the dialog's entry
    // is still first in the list.
    WNDPROC(main, WM_CLOSE, 0, 0);
    EXPECT_THAT(fake.calls_of({"destroy_window", "post_quit_message"}),
                ElementsAre("destroy_window(2)", "destroy_window(1)", "post_quit_message(0)"));
    EXPECT_TRUE(std::filesystem::exists(settings_file));
}

// The counter belongs to one transfer: the next one's Transmitting dialog starts without it.
TEST_F(FileCommandTest, TheNextTransferShowsNoCounterUntilItCountsOne) {
    show_progress(ctx, 5, 5);
    std::vector<std::string> painted;
    fake.on_dispatch = [this, &painted](std::int64_t wait_ms, int) {
        if (desktop.abort_dialog != NO_WINDOW && painted.empty()) {
            fake.calls.clear();
            fake.procedures.at(desktop.abort_dialog)(desktop.abort_dialog, WM_PAINT, 0, 0);
            painted = fake.calls_of({"draw_text"});
            fake.press(desktop.abort_dialog, IDCANCEL);
        }
        pass_time(wait_ms);
    };
    fake.client_rects[Window{2}] = {0, 0, 120, 56};
    fake.save_answers = {dir / "(file)"};
    command(CMD_RECEIVE);
    EXPECT_THAT(painted, ElementsAre("draw_text(2,0,10,120,56,,1)"));
    EXPECT_THAT(log_lines(), ElementsAre("90 : Aborted by break key."));
}

TEST_F(FileCommandTest, ReceivePresetsThePlaceholderAndCapitalisesOnlyTheName) {
    port.open_fails = true;
    std::filesystem::create_directory(dir / "in.box");
    fake.save_answers = {dir / "in.box/(file)", dir / "in.box/stock.dat"};
    command(CMD_RECEIVE);
    EXPECT_EQ(desktop.receive_file_name, dir / "in.box/(FILE)");
    command(CMD_RECEIVE);
    EXPECT_EQ(desktop.receive_file_name, dir / "in.box/STOCK.DAT");

    EXPECT_THAT(fake.file_presets, ElementsAre("(file)", "(file)"));
    const FileDialogRecord& shown = fake.file_dialogs_shown[0];
    EXPECT_EQ(shown.title, "Receive File");
    // The name to receive into does not exist yet.
    EXPECT_EQ(shown.flags, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST);
    EXPECT_THAT(fake.calls_of({"set_window_text"}),
                ElementsAre("set_window_text(1,Ostrel)", "set_window_text(1,Ostrel)"));
    EXPECT_EQ(log_lines()[0], busy_port_lines[0]);
    EXPECT_EQ(log_lines()[busy_port_lines.size()], busy_port_lines[0]);
}

TEST(CapitaliseFileName, LeavesTheDirectoriesAlone) {
    EXPECT_EQ(capitalise_file_name("/home/me/in/(file)"), "/home/me/in/(FILE)");
    EXPECT_EQ(capitalise_file_name("rel/dir.x/a.dat"), "rel/dir.x/A.DAT");
    // A drive prefix counts as part of the directory, so the letter before the colon stays small.
    EXPECT_EQ(capitalise_file_name("c:stock.dat"), "c:STOCK.DAT");
    EXPECT_EQ(capitalise_file_name("plain"), "PLAIN");
}

}  // namespace
