#include "frontends/procedures/dialogs.h"
#include "procedure_fixture.h"
#include "program_version.h"
#include "serial/dispatch.h"
#include "settings/option_dialog.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

using DialogTest = ProcedureTest;

// A dialog made the way the platform makes one: WM_INITDIALOG first.
Window open_dialog(const char* template_name, WindowProc procedure) {
    // Uses create_dialog because dialog_box would throw here: no script ends the dialog before it
    // returns.
    const Window dialog = create_dialog(template_name, NO_WINDOW, procedure);
    // Drops what opening recorded, so a test sees only the calls its own steps cause.
    fake.calls.clear();
    return dialog;
}

TEST_F(DialogTest, AboutShowsTheProgramsVersionAndClosesOnOkOrCancelOnly) {
    const Window about = open_dialog(ABOUT_TEMPLATE, ABOUT);
    EXPECT_EQ((fake.item_texts[{about, ID_ABOUT_VERSION}]),
              std::string("Version ") + PROGRAM_VERSION);
    // 1026 is the binary box of the Option dialog, an id About does not handle: the answer is
    // false and nothing is called.
    EXPECT_FALSE(fake.press(about, 1026));
    EXPECT_THAT(fake.calls, IsEmpty());
    // Both buttons end with result 1, so a caller can't tell OK from Cancel here. The second press
    // works because the fake keeps the procedure of an ended dialog.
    for (const int id : {IDOK, IDCANCEL}) {
        fake.calls.clear();
        EXPECT_TRUE(fake.press(about, id));
        EXPECT_THAT(fake.calls, ElementsAre("end_dialog(1,1)"));
    }
    EXPECT_FALSE(ABOUT(about, WM_PAINT, 0, 0));
}

TEST_F(DialogTest, AbortRaisesTheRequestAndPaintsTheCounterBelowTheTop) {
    fake.client_rects[Window{1}] = {0, 0, 120, 56};
    const Window abort = open_dialog(ABORT_TEMPLATE, ABORT);
    EXPECT_EQ(progress_rect, (Rect{0, PROGRESS_TOP, 120, 56}));

    // The press reaches the transfer at its next wait, as the stop of its request.
    auto request_after_a_wait = [this] {
        dispatch_pending(ctx, {.what = WaitFor::timer});
        return ctx.abort_request.result();
    };
    EXPECT_FALSE(fake.press(abort, IDOK));
    EXPECT_EQ(request_after_a_wait(), 0);
    EXPECT_TRUE(fake.press(abort, IDCANCEL));
    EXPECT_TRUE(fake.press(abort, IDCANCEL));
    EXPECT_EQ(request_after_a_wait(), Er_ABORT);
    EXPECT_EQ(ctx.abort_request.reason, StopReason::abort);
    // The dialog stays until the command ends.
    EXPECT_THAT(fake.calls_of({"end_dialog", "destroy_window"}), IsEmpty());

    show_progress(ctx, 12, 340);
    fake.calls.clear();
    EXPECT_TRUE(ABORT(abort, WM_PAINT, 0, 0));
    EXPECT_THAT(fake.calls, ElementsAre("draw_text(1,0,10,120,56,00012 / 00340,1)"));
}

TEST_F(DialogTest, FieldLengthKeepsTheTextAsLastChangedAndCancelEmptiesIt) {
    std::strcpy(desktop.field_text, "left over");
    const Window field = open_dialog(FIELD_TEMPLATE, FLDINPUT);
    EXPECT_STREQ(desktop.field_text, "");

    for (const char* typed : {"1", "10", "10,2"}) {
        fake.item_texts[{field, ID_FIELD_EDIT}] = typed;
        EXPECT_TRUE(fake.press(field, ID_FIELD_EDIT, EN_CHANGE));
    }
    EXPECT_STREQ(desktop.field_text, "10,2");
    EXPECT_THAT(fake.calls, Contains("get_dlg_item_text(1,1023,127)"));
    EXPECT_TRUE(fake.press(field, IDOK));
    EXPECT_EQ(fake.end_results[field], 1);
    EXPECT_STREQ(desktop.field_text, "10,2");

    EXPECT_TRUE(fake.press(field, IDCANCEL));
    EXPECT_EQ(fake.end_results[field], 0);
    EXPECT_STREQ(desktop.field_text, "");
    EXPECT_FALSE(fake.press(field, 1000));
}

TEST_F(DialogTest, FieldLengthTakesAtMost126Characters) {
    const Window field = open_dialog(FIELD_TEMPLATE, FLDINPUT);
    fake.item_texts[{field, ID_FIELD_EDIT}] = std::string(200, '7');
    fake.press(field, ID_FIELD_EDIT, EN_CHANGE);
    EXPECT_EQ(std::strlen(desktop.field_text), 126U);
}

// Opens the Option dialog with the calls cleared beforehand, not afterwards as open_dialog does,
// so the lines recorded while opening can be checked. The function given to open_after runs once
// WM_INITDIALOG has been handled.
class OptionTest : public ProcedureTest {
  protected:
    Window open() {
        return open_after([](Window) {});
    }
    template <typename Before>
    Window open_after(Before before) {
        fake.calls.clear();
        const Window dialog = create_dialog(OPTION_TEMPLATE, NO_WINDOW, OPTION);
        before(dialog);
        return dialog;
    }
};

TEST_F(OptionTest, OpeningShowsTheLiveValues) {
    // Port index 2 selects 1000 + 2 = 1002 and parity 1 selects 1012 + 1 = 1013. For the
    // two-button groups 0 selects the first button and 1 the second, so eight_data_bits 0 gives
    // 1015 and two_stop_bits 1 gives 1018.
    settings.comm = {2, 4800, 0, 1, 1, 0, 1};
    settings.binary_file = 1;
    open();
    EXPECT_THAT(
        fake.calls,
        ElementsAre("create_dialog(OptionDlg2,0)", "check_radio_button(1,1000,1003,1002)",
                    "check_radio_button(1,1004,1011,1008)", "check_radio_button(1,1012,1014,1013)",
                    "check_radio_button(1,1015,1016,1015)", "check_radio_button(1,1017,1018,1018)",
                    "check_radio_button(1,1019,1020,1019)", "check_radio_button(1,1021,1022,1022)",
                    "check_dlg_button(1,1026,1)", "set_focus_dlg_item(1,1002)"));
}

TEST_F(OptionTest, TheFastestRateIsShownOnlyWhenAllowed) {
    open();
    EXPECT_THAT(fake.calls_of({"show_dlg_item"}), IsEmpty());
    settings.max_speed = 1;
    settings.comm.baud_rate = 38400;
    // A second dialog in the same test, hence handle 2 in the expected calls.
    open();
    EXPECT_THAT(fake.calls_of({"show_dlg_item"}), ElementsAre("show_dlg_item(2,1011,1)"));
    EXPECT_THAT(fake.calls, Contains("check_radio_button(2,1004,1011,1011)"));
}

TEST_F(OptionTest, EachButtonSetsItsValueAndOkCommitsAllAtOnce) {
    struct Case {
        int id;
        CommSettings expected;  // from the built-in values
    };
    const CommSettings base;
    // Changes a fresh copy of the built-in values, so each case differs from them in one field
    // only.
    auto with = [&base](auto change) {
        CommSettings c = base;
        change(c);
        return c;
    };
    // 1000 expects the built-in values unchanged, since port index 0 is already the default. 1011
    // works although max_speed is off, because press() does not care whether a button is shown.
    const Case cases[] = {
        {1000, base},
        {1003, with([](CommSettings& c) { c.port_index = 3; })},
        {1004, with([](CommSettings& c) { c.baud_rate = 300; })},
        {1007, with([](CommSettings& c) { c.baud_rate = 2400; })},
        {1009, with([](CommSettings& c) { c.baud_rate = 9600; })},
        {1011, with([](CommSettings& c) { c.baud_rate = 38400; })},
        {1013, with([](CommSettings& c) { c.parity = 1; })},
        {1014, with([](CommSettings& c) { c.parity = 2; })},
        {1015, with([](CommSettings& c) { c.eight_data_bits = 0; })},
        {1018, with([](CommSettings& c) { c.two_stop_bits = 1; })},
        {1019, with([](CommSettings& c) { c.bcc_enabled = 0; })},
        {1021, with([](CommSettings& c) { c.serial_numbers = 0; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // OK made the previous case's value live, so it has to be cleared or it would show up in
        // the next comparison.
        settings = ProgramSettings{};
        const Window dialog = open();
        fake.calls.clear();
        EXPECT_TRUE(fake.press(dialog, c.id));
        EXPECT_EQ(fake.calls_of({"check_radio_button"}).size(), 1U);
        // Nothing is live before OK.
        EXPECT_EQ(settings.comm.baud_rate, base.baud_rate);
        EXPECT_EQ(settings.comm.parity, base.parity);
        EXPECT_TRUE(fake.press(dialog, IDOK));
        const CommSettings& live = settings.comm;
        // All seven fields are compared, so a button that also disturbs another group's value
        // fails its case.
        EXPECT_EQ(std::tie(live.port_index, live.baud_rate, live.eight_data_bits, live.parity,
                           live.two_stop_bits, live.bcc_enabled, live.serial_numbers),
                  std::tie(c.expected.port_index, c.expected.baud_rate, c.expected.eight_data_bits,
                           c.expected.parity, c.expected.two_stop_bits, c.expected.bcc_enabled,
                           c.expected.serial_numbers));
        EXPECT_EQ(fake.end_results[dialog], 1);
    }
}

// The first and last id in each call must be those of the clicked button's group; a wider range
// would clear the choice in a neighbouring group.
TEST_F(OptionTest, ClickSelectsInItsOwnGroup) {
    const Window dialog = open();
    fake.calls.clear();
    fake.press(dialog, 1020);
    fake.press(dialog, 1001);
    EXPECT_THAT(fake.calls, ElementsAre("check_radio_button(1,1019,1020,1020)",
                                        "check_radio_button(1,1000,1003,1001)"));
    EXPECT_FALSE(fake.press(dialog, 1023));
}

TEST_F(OptionTest, CancelDropsEveryClick) {
    // Differs from the built-in index 0, so the test also fails if Cancel puts the defaults back
    // instead of leaving the live values alone.
    settings.comm.port_index = 1;
    const Window dialog = open();
    // One click in each of the seven radio groups, then the binary box.
    for (const int id : {1003, 1004, 1014, 1015, 1018, 1019, 1021, 1026}) {
        fake.press(dialog, id);
    }
    EXPECT_TRUE(fake.press(dialog, IDCANCEL));
    EXPECT_EQ(fake.end_results[dialog], 0);
    EXPECT_EQ(settings.comm.port_index, 1);
    EXPECT_EQ(settings.comm.baud_rate, 19200U);
    EXPECT_EQ(settings.comm.bcc_enabled, 1);
    EXPECT_EQ(settings.binary_file, 0);
}

// 14400 lies between the buttons for 9600 and 19200, and 7200 between 4800 and 9600, yet both show
// as 1010. OK must not read the rate back from the shown button, or 14400 would turn into 19200
// without a click; only a real click on 1010 does that.
TEST_F(OptionTest, RatesBetweenTheButtonsShowAsTheTopOneAndStayUnlessClicked) {
    for (const std::uint32_t rate : {14400U, 7200U}) {
        SCOPED_TRACE(rate);
        settings.comm.baud_rate = rate;
        Window dialog = open();
        // The handle is put into the text because the loop opens four dialogs, numbered 1 to 4.
        EXPECT_THAT(fake.calls,
                    Contains("check_radio_button(" + std::to_string(static_cast<int>(dialog)) +
                             ",1004,1011,1010)"));
        fake.press(dialog, IDOK);
        EXPECT_EQ(settings.comm.baud_rate, rate);

        dialog = open();
        fake.press(dialog, 1010);
        fake.press(dialog, IDOK);
        EXPECT_EQ(settings.comm.baud_rate, 19200U);
    }
}

TEST_F(OptionTest, BinaryBoxFlipsTheWorkingCopy) {
    const Window dialog = open();
    fake.calls.clear();
    // Three flips from 0 go 1, 0, 1, and only OK makes the last value live.
    fake.press(dialog, ID_BINARY_FILE);
    fake.press(dialog, ID_BINARY_FILE);
    fake.press(dialog, ID_BINARY_FILE);
    EXPECT_THAT(fake.calls, ElementsAre("check_dlg_button(1,1026,1)", "check_dlg_button(1,1026,0)",
                                        "check_dlg_button(1,1026,1)"));
    fake.press(dialog, IDOK);
    EXPECT_EQ(settings.binary_file, 1);

    // Starts from the live 1, so two flips give 0 and then 1 again; a working copy that started at
    // 0 would end at 0.
    const Window again = open();
    fake.press(again, ID_BINARY_FILE);
    fake.press(again, ID_BINARY_FILE);
    fake.press(again, IDOK);
    EXPECT_EQ(settings.binary_file, 1);
}

TEST_F(DialogTest, PortsShowsTheDevicesAndTakesWhatWasTyped) {
    settings.port_devices[2] = "/dev/ttyUSB1";
    desktop.kept_port_devices[0] = "/dev/ttyS0";  // COM1 mapped for this run
    const Window ports = open_dialog(PORTS_TEMPLATE, PORTS);
    EXPECT_EQ((fake.item_texts[{ports, ID_PORT_DEVICE_COM1 + 2}]), "/dev/ttyUSB1");

    // Covers three kinds of input: spaces around a name are trimmed, an emptied field falls back
    // to that port's default, and the two fields left alone keep the text that opening filled in.
    fake.item_texts[{ports, ID_PORT_DEVICE_COM1 + 0}] = "  /dev/ttyACM0 ";
    fake.item_texts[{ports, ID_PORT_DEVICE_COM1 + 2}] = "";
    EXPECT_TRUE(fake.press(ports, IDOK));
    EXPECT_EQ(fake.end_results[ports], 1);
    EXPECT_THAT(settings.port_devices,
                ElementsAre("/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"));
    // A port the user chose is saved even where the run had mapped it.
    EXPECT_FALSE(desktop.kept_port_devices[0].has_value());
}

TEST_F(DialogTest, PortsCancelKeepsTheDevices) {
    const Window ports = open_dialog(PORTS_TEMPLATE, PORTS);
    fake.item_texts[{ports, ID_PORT_DEVICE_COM1 + 1}] = "/dev/other";
    EXPECT_TRUE(fake.press(ports, IDCANCEL));
    EXPECT_EQ(fake.end_results[ports], 0);
    EXPECT_EQ(settings.port_devices, default_port_devices);
    // The fields are not even read on Cancel, so the typed "/dev/other" can't reach the settings.
    EXPECT_THAT(fake.calls, Not(Contains(testing::HasSubstr("get_dlg_item_text"))));
}

}  // namespace
