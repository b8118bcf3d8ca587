#include "frontends/procedures/run_ports.h"
#include "procedure_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

using MainWindowTest = ProcedureTest;

TEST_F(MainWindowTest, CreationSizesTheLogLoadsTheSettingsAndPlacesTheWindow) {
    // The file must exist before WM_CREATE, which is when it is read.
    dir.write("ostrel.ini",
              "[Windows]\nAppPosX=10\nAppPosY=-20\nAppSizeX=400\nAppSizeY=300\n"
              "[Settings]\nComParam=com2:9600,e,7,2\n[Ports]\nCOM2=/dev/ttyUSB4\n");
    // The window is added by hand here so that the result of WM_CREATE and its exact calls can be
    // checked.
    main = fake.add_window(WNDPROC, {0, 0, 300, 185});
    EXPECT_EQ(WNDPROC(main, WM_CREATE, 0, 0), 0);

    // The log is sized before the placement's WM_SIZE can reach it.
    EXPECT_THAT(fake.calls, ElementsAre("get_text_metrics(1)", "get_client_rect(1)",
                                        "move_window(1,10,-20,400,300,0)"));
    EXPECT_EQ(message_log.line_height, 18);
    // 185 pixels hold 10 whole lines of 18; the 5 pixels left over make no slot.
    EXPECT_EQ(message_log.slot_count, 10);
    EXPECT_EQ(desktop.main_window, main);
    EXPECT_EQ(desktop.settings_path, settings_file);
    // Ports are counted from zero, so com2 is index 1, and the device of COM2 is found under the
    // same index.
    EXPECT_EQ(settings.comm.port_index, 1);
    EXPECT_EQ(settings.comm.baud_rate, 9600U);
    EXPECT_EQ(settings.port_devices[1], "/dev/ttyUSB4");

    const FileDialogRecord& record = desktop.file_dialog;
    EXPECT_EQ(record.owner, main);
    EXPECT_THAT(record.filters,
                ElementsAre(FileFilter{"All Files (*.*)", "*.*"},
                            FileFilter{"Program Files (*.pd3;*.fn3;*.ex3)", "*.pd3;*.fn3;*.ex3"}));
    EXPECT_EQ(record.filter_index, 1);
    // The record must point at the field inside desktop itself, not at a copy.
    EXPECT_EQ(record.file_title, &desktop.file_title);
    EXPECT_EQ(record.flags, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
}

TEST_F(MainWindowTest, CommandLineNameBecomesTheSendDefaultOnlyWhenItPassesTheNameCheck) {
    struct Case {
        const char* command_line;
        const char* send_default;
    };
    // The refused names have nine characters before the dot, a leading hyphen, or an extension of
    // seven characters. A refused name leaves the default empty and says nothing in the log.
    const Case cases[] = {
        {"", ""},
        {"STOCK.DAT", "STOCK.DAT"},
        {"/home/me/data/report.dat", "/home/me/data/report.dat"},
        {"/home/me/NINECHARS.DAT", ""},
        {"-A.DAT", ""},
        {"NAME.TOOLONG", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command_line);
        // A fresh desktop keeps the name accepted in one case from passing for the result of the
        // next.
        desktop = Desktop{};
        log_free();
        desktop.command_line = c.command_line;
        create_main_window();
        EXPECT_EQ(desktop.send_file_name, c.send_default);
        EXPECT_THAT(log_lines(), IsEmpty());
    }
}

TEST_F(MainWindowTest, ClientAreaOfMoreThanTheSlotLimitKeepsTheProgramRunning) {
    // 200 lines of 18 pixels are more than the log can hold. The surplus is cut off without a
    // message box or an end of the program, both here and at the later resize to 190 lines.
    create_main_window({0, 0, 300, 18 * 200});
    EXPECT_EQ(message_log.slot_count, LOG_SLOT_LIMIT);
    WNDPROC(main, WM_SIZE, SIZE_MAXIMIZED, static_cast<LParam>(make_long(300, 18 * 190)));
    EXPECT_EQ(message_log.slot_count, LOG_SLOT_LIMIT);
    EXPECT_THAT(fake.calls_of({"message_box", "destroy_window"}), IsEmpty());
}

TEST_F(MainWindowTest, MinimizingLeavesTheLogAndOtherSizesFitIt) {
    create_main_window();
    for (int k = 0; k < 8; ++k) {
        log_append(ctx, "line " + std::to_string(k));
    }
    WNDPROC(main, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(message_log.slot_count, 10);
    EXPECT_EQ(message_log.used_lines, 8);

    WNDPROC(main, WM_SIZE, SIZE_RESTORED, static_cast<LParam>(make_long(300, 90)));
    EXPECT_EQ(message_log.slot_count, 5);
    EXPECT_THAT(log_lines(), ElementsAre("line 3", "line 4", "line 5", "line 6", "line 7"));
}

TEST_F(MainWindowTest, PaintDrawsEveryLineAtItsSlot) {
    create_main_window();
    log_append(ctx, "first");
    log_append(ctx, "second");
    fake.calls.clear();
    EXPECT_EQ(WNDPROC(main, WM_PAINT, 0, 0), 0);
    EXPECT_THAT(fake.calls, ElementsAre("text_out(1,0,0,first)", "text_out(1,0,18,second)"));
}

TEST_F(MainWindowTest, ExitAndCloseSaveSettingsAndWindowRectThenEndTheProgram) {
    for (const bool from_menu : {true, false}) {
        SCOPED_TRACE(from_menu ? "Exit" : "close box");
        reset_fake_platform();
        log_free();
        std::filesystem::remove(settings_file);
        create_main_window();
        log_append(ctx, "kept until close");
        settings.comm.baud_rate = 2400;
        fake.window_rects[main] = {-5, 30, 395, 330};
        fake.calls.clear();

        EXPECT_EQ(from_menu ? command(CMD_EXIT) : WNDPROC(main, WM_CLOSE, 0, 0), 0);

        EXPECT_THAT(
            fake.calls_of({"get_placement_rect", "destroy_window", "post_quit_message"}),
            ElementsAre("get_placement_rect(1)", "destroy_window(1)", "post_quit_message(0)"));
        const std::string saved = dir.read("ostrel.ini");
        EXPECT_THAT(saved, HasSubstr("ComParam=com1:2400,n,8,1"));
        EXPECT_THAT(saved, HasSubstr("AppPosX=-5"));
        EXPECT_THAT(saved, HasSubstr("AppSizeX=400"));
        EXPECT_THAT(saved, HasSubstr("AppSizeY=300"));
        EXPECT_EQ(message_log.slot_count, 0);
    }
}

// A folder where the settings file should be: the built-in values, a line in the log at once,
// and at close a message box instead of a save that would be lost without a word.
TEST_F(MainWindowTest, ASettingsFileThatCannotBeReadOrSavedIsToldOf) {
    std::filesystem::create_directory(settings_file);
    create_main_window();
    EXPECT_EQ(settings.comm.baud_rate, 19200U);
    const std::string told = settings_file + ": Is a directory";
    // The path can make the message longer than a log line, so the expected text is wrapped by the
    // log's own function.
    EXPECT_EQ(log_lines(), log_wrapped_lines(told + "; the built-in settings are used"));

    WNDPROC(main, WM_CLOSE, 0, 0);
    EXPECT_THAT(fake.calls_of({"message_box"}),
                ElementsAre("message_box(1," + told +
                            "; the settings of this run are not saved,Ostrel,16)"));
    EXPECT_TRUE(std::filesystem::is_directory(settings_file));
}

TEST_F(MainWindowTest, PortMappedForTheRunIsNotSaved) {
    dir.write("ostrel.ini", "[Ports]\nCOM1=/dev/ttyUSB0\n");
    create_main_window();
    // The mapping replaces the device in use, but the save must write back the one read from the
    // file.
    map_port_for_run(0, "/dev/pts/7");
    EXPECT_EQ(settings.port_devices[0], "/dev/pts/7");
    WNDPROC(main, WM_CLOSE, 0, 0);
    EXPECT_THAT(dir.read("ostrel.ini"), HasSubstr("COM1=/dev/ttyUSB0"));
    EXPECT_THAT(dir.read("ostrel.ini"), Not(HasSubstr("/dev/pts/7")));
}

TEST_F(MainWindowTest, MenuCommandsOpenTheirDialogsAndOthersDoNothing) {
    struct Case {
        int id;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {CMD_SETTINGS, {"dialog_box(OptionDlg2,1)"}},
        {CMD_ABOUT, {"dialog_box(AboutDlg,1)"}},
        {CMD_PORTS, {"dialog_box(PortsDlg,1)"}},
        {CMD_BEEP, {"message_beep(0)"}},
        {CMD_VIEW, {"get_open_file_name(View File)"}},
        {CMD_RECEIVE_CONTINUOUSLY, {"get_save_file_name(Receive Continuously)"}},
        {111, {}},
        {CMD_ABOUT + 100, {}},
    };
    create_main_window();
    for (const char* name : {OPTION_TEMPLATE, ABOUT_TEMPLATE, PORTS_TEMPLATE}) {
        fake.dialog_scripts[name] = [](Window dialog) { fake.press(dialog, IDCANCEL); };
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        fake.calls.clear();
        EXPECT_EQ(command(c.id), 0);
        EXPECT_EQ(fake.calls_of({"dialog_box", "message_beep", "send_message", "destroy_window",
                                 "get_open_file_name", "get_save_file_name"}),
                  c.calls);
    }
}

TEST_F(MainWindowTest, OtherMessagesGoToTheDefaultProcedure) {
    create_main_window();
    WNDPROC(main, 0x0006, 1, 0);
    // The whole call list is compared, so this relies on create_main_window leaving no calls on
    // record. The message number is passed on unchanged.
    EXPECT_THAT(fake.calls, ElementsAre("def_window_proc(1,6)"));
}

}  // namespace
