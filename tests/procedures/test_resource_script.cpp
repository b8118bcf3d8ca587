#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "frontends/procedures/desktop.h"
#include "frontends/procedures/dialog_units.h"
#include "frontends/procedures/dialogs.h"
#include "frontends/procedures/resource_script.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Reads the file as it is, without translating line ends. If it cannot be opened the result is an
// empty text, not an exception.
std::string program_script() {
    std::ifstream in(OSTREL_RESOURCE_SCRIPT, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProgramScript : public ::testing::Test {
  protected:
    // The script is read anew for each test. A failure here is fatal, so the test body does not
    // run on a half-read script.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(read_resource_script(program_script(), script, error)) << error;
    }
    // The reference points into the fixture's script and is good for as long as the test runs.
    const DialogTemplate& dialog(const char* name) const {
        const DialogTemplate* found = script.dialog(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    ResourceScript script;
};

std::vector<std::string> captions(const MenuPopup& popup) {
    std::vector<std::string> list;
    for (const MenuItem& item : popup.items) {
        // Joins caption and id, so that a command attached to the wrong item shows up as clearly
        // as a wrong caption. A separator has neither and becomes a hyphen.
        list.push_back(item.separator ? "-" : item.caption + " " + std::to_string(item.id));
    }
    return list;
}

TEST_F(ProgramScript, MenuCarriesTheCommandsOfTheMainWindow) {
    const MenuResource* menu = script.menu(MAIN_MENU);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->popups.size(), 3U);
    EXPECT_EQ(menu->popups[0].caption, "&File");
    EXPECT_THAT(captions(menu->popups[0]),
                ElementsAre("&Send... " + std::to_string(CMD_SEND),
                            "&Receive... " + std::to_string(CMD_RECEIVE),
                            "Receive &Continuously... " + std::to_string(CMD_RECEIVE_CONTINUOUSLY),
                            "&View... " + std::to_string(CMD_VIEW), "-",
                            "E&xit " + std::to_string(CMD_EXIT)));
    EXPECT_EQ(menu->popups[1].caption, "&Options");
    EXPECT_THAT(captions(menu->popups[1]),
                ElementsAre("&Settings... " + std::to_string(CMD_SETTINGS),
                            "&Ports... " + std::to_string(CMD_PORTS)));
    EXPECT_EQ(menu->popups[2].caption, "&Help");
    EXPECT_THAT(captions(menu->popups[2]),
                ElementsAre("&About Ostrel... " + std::to_string(CMD_ABOUT)));
    ASSERT_EQ(script.icons.size(), 1U);
    EXPECT_EQ(script.icons[0].name, PROGRAM_ICON);
}

struct ExpectedDialog {
    const char* name;
    const char* caption;
    DialogRect rect;
    std::uint32_t style;
};

TEST_F(ProgramScript, DialogsHaveTheirCaptionsFramesAndFont) {
    const std::uint32_t framed = DS_MODALFRAME | WS_POPUP | WS_CAPTION;
    const ExpectedDialog cases[] = {
        {ABOUT_TEMPLATE, "About Ostrel", {24, 24, 171, 81}, framed | WS_SYSMENU},
        {OPTION_TEMPLATE,
         "Settings for Communications",
         {24, 24, 195, 140},
         framed | WS_VISIBLE | WS_SYSMENU},
        // No system menu: the Abort button is the only way out of a transfer.
        {ABORT_TEMPLATE, "Transmitting", {24, 24, 75, 35}, framed | WS_VISIBLE},
        {FIELD_TEMPLATE, "Field Length", {0, 0, 190, 50}, framed | WS_VISIBLE | WS_SYSMENU},
        {PORTS_TEMPLATE, "Serial Ports", {24, 24, 250, 102}, framed | WS_VISIBLE | WS_SYSMENU},
    };
    for (const ExpectedDialog& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogTemplate& d = dialog(c.name);
        EXPECT_EQ(d.caption, c.caption);
        EXPECT_EQ(d.style, c.style);
        EXPECT_EQ(d.font_points, 10);
        EXPECT_EQ(d.font_name, "System");
        EXPECT_EQ(std::tie(d.rect.x, d.rect.y, d.rect.width, d.rect.height),
                  std::tie(c.rect.x, c.rect.y, c.rect.width, c.rect.height));
    }
}

struct ExpectedControl {
    int id;
    ControlKind kind;
    const char* text;
    DialogRect rect;
};

// Looks for each expected control wherever it stands in the dialog, so the order of the script's
// statements is not tested.
void expect_controls(const DialogTemplate& dialog, const std::vector<ExpectedControl>& expected) {
    for (const ExpectedControl& c : expected) {
        SCOPED_TRACE(dialog.name + " " + c.text + " " + std::to_string(c.id));
        const auto found = std::find_if(
            dialog.controls.begin(), dialog.controls.end(),
            [&](const ControlTemplate& t) { return t.id == c.id && t.text == c.text; });
        // Leaves the function before the iterator is used when nothing was found.
        ASSERT_NE(found, dialog.controls.end());
        EXPECT_EQ(found->kind, c.kind);
        EXPECT_EQ(std::tie(found->rect.x, found->rect.y, found->rect.width, found->rect.height),
                  std::tie(c.rect.x, c.rect.y, c.rect.width, c.rect.height));
    }
    // The search above would not notice an extra control; the count does.
    EXPECT_EQ(dialog.controls.size(), expected.size());
}

TEST_F(ProgramScript, SettingsDialogHasEveryControlInPlace) {
    using K = ControlKind;
    const K radio = K::auto_radio_button;
    // In the last two radio groups Add stands above None although its id is the higher one, so ids
    // there do not follow the order on the screen.
    expect_controls(dialog(OPTION_TEMPLATE),
                    {{1, K::default_push_button, "OK", {135, 10, 55, 15}},
                     {2, K::push_button, "Cancel", {135, 30, 55, 15}},
                     {-1, K::group_box, "Port", {5, 5, 70, 55}},
                     {1000, radio, "COM&1", {10, 15, 40, 9}},
                     {1001, radio, "COM&2", {10, 26, 40, 9}},
                     {1002, radio, "COM&3", {10, 37, 40, 9}},
                     {1003, radio, "COM&4", {10, 48, 40, 9}},
                     {-1, K::group_box, "&Baud Rate", {5, 65, 70, 58}},
                     {1004, radio, "300", {10, 76, 26, 9}},
                     {1005, radio, "600", {10, 87, 26, 9}},
                     {1006, radio, "1200", {10, 98, 28, 9}},
                     {1007, radio, "2400", {10, 109, 29, 9}},
                     {1008, radio, "4800", {40, 76, 31, 9}},
                     {1009, radio, "9600", {40, 87, 31, 9}},
                     {1010, radio, "19200", {40, 98, 32, 9}},
                     {1011, radio, "38400", {40, 109, 32, 9}},
                     {-1, K::group_box, "&Parity", {80, 5, 50, 45}},
                     {1012, radio, "None", {85, 15, 35, 9}},
                     {1013, radio, "Odd", {85, 26, 35, 9}},
                     {1014, radio, "Even", {85, 37, 35, 9}},
                     {-1, K::group_box, "&Data Bits", {80, 52, 50, 35}},
                     {1015, radio, "7", {85, 62, 35, 9}},
                     {1016, radio, "8", {85, 73, 35, 9}},
                     {-1, K::group_box, "&Stop Bits", {80, 88, 50, 35}},
                     {1017, radio, "1", {85, 98, 35, 9}},
                     {1018, radio, "2", {85, 109, 35, 9}},
                     {-1, K::group_box, "BCC &Check", {135, 52, 55, 35}},
                     {1020, radio, "Add", {140, 62, 40, 9}},
                     {1019, radio, "None", {140, 73, 40, 9}},
                     {-1, K::group_box, "Serial &No.", {135, 88, 55, 35}},
                     {1022, radio, "Add", {140, 98, 35, 9}},
                     {1021, radio, "None", {140, 109, 35, 9}},
                     {1026, K::auto_check_box, "Binary &File Transfer", {8, 127, 107, 10}}});
    const DialogTemplate& options = dialog(OPTION_TEMPLATE);
    // The check compares two truth values, so it fails for a visible 1011 as well as for any other
    // control that is hidden.
    for (const ControlTemplate& control : options.controls) {
        SCOPED_TRACE(control.id);
        // Only the 38400 button starts hidden; it is shown when that rate is allowed.
        EXPECT_EQ((control.style & WS_VISIBLE) == 0, control.id == 1011);
    }
}

TEST_F(ProgramScript, SmallDialogsHaveEveryControlInPlace) {
    using K = ControlKind;
    // The texts of controls 3 and 4 are taken from the script itself, so for these two the test
    // fixes the kind and place but not the wording. The indexes count from zero in script order,
    // and a control inserted before them would shift them.
    expect_controls(
        dialog(ABOUT_TEMPLATE),
        {{1, K::default_push_button, "OK", {75, 64, 44, 15}},
         {-1, K::centred_text, "Ostrelkit", {48, 10, 98, 8}},
         {1040, K::centred_text, "Version", {53, 23, 87, 8}},
         {-1, K::centred_text, dialog(ABOUT_TEMPLATE).controls[3].text.c_str(), {38, 36, 132, 9}},
         {-1, K::centred_text, dialog(ABOUT_TEMPLATE).controls[4].text.c_str(), {52, 50, 102, 9}},
         {-1, K::icon, PROGRAM_ICON, {11, 10, 18, 20}}});
    // The Abort button carries IDCANCEL, the same id that a cancel sends in other dialogs. The
    // progress text starts empty.
    expect_controls(dialog(ABORT_TEMPLATE),
                    {{IDCANCEL, K::default_push_button, "Abort", {15, 18, 45, 15}},
                     {ID_PROGRESS_TEXT, K::centred_text, "", {14, 3, 47, 8}}});
    expect_controls(dialog(FIELD_TEMPLATE),
                    {{-1, K::left_text, "", {5, 5, 70, 10}},
                     {ID_FIELD_EDIT, K::edit, "", {5, 20, 115, 15}},
                     {IDOK, K::default_push_button, "OK", {135, 5, 50, 15}},
                     {IDCANCEL, K::push_button, "Cancel", {135, 25, 50, 15}}});
    // With this style the text scrolls sideways, so the list of lengths may be longer than the box
    // is wide.
    EXPECT_NE(dialog(FIELD_TEMPLATE).control(ID_FIELD_EDIT)->style & ES_AUTOHSCROLL, 0U);
    // The ids of the four device boxes follow one another, which lets code reach a box by adding
    // the port number to the first id.
    for (int port = 0; port < 4; ++port) {
        const ControlTemplate* box = dialog(PORTS_TEMPLATE).control(ID_PORT_DEVICE_COM1 + port);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->kind, K::combo_box);
    }
}

TEST(ResourceScriptReader, ReadsStylesTextsAndSkipsWhatThePreprocessorHandles) {
    // One short text holds the awkward cases together: an include line, both kinds of comment, one
    // of them ahead of the resource name on the same line, doubled quotes, numbers in place of
    // names, a removed style and a class name in small letters.
    const char* text =
        "#include <windows.h>\n"
        "/* a block\n comment */ Box DIALOG 1, 2, 30, 40 // the box\n"
        "STYLE WS_POPUP | 0x80 | WS_VISIBLE\n"
        "CAPTION \"Say \"\"hi\"\"\"\n"
        "BEGIN\n"
        "  LTEXT \"A\", -1, 1, 2, 3, 010, NOT WS_VISIBLE | WS_BORDER\n"
        "  CONTROL \"\", 7, \"combobox\", CBS_DROPDOWN, 5, 6, 7, 8\n"
        "END\n";
    ResourceScript script;
    std::string error;
    ASSERT_TRUE(read_resource_script(text, script, error)) << error;
    const DialogTemplate* box = script.dialog("Box");
    ASSERT_NE(box, nullptr);
    // Two quotes inside a text stand for one.
    EXPECT_EQ(box->caption, "Say \"hi\"");
    // The 0x80 in the script is the value of DS_MODALFRAME, so numbers and names may be mixed in
    // one style.
    EXPECT_EQ(box->style, WS_POPUP | DS_MODALFRAME | WS_VISIBLE);
    ASSERT_EQ(box->controls.size(), 2U);
    // The text control starts with its default styles. NOT takes WS_VISIBLE out again, and
    // WS_BORDER is added to what is left.
    EXPECT_EQ(box->controls[0].style, WS_CHILD | WS_GROUP | WS_BORDER);
    // The height was written 010 and is read as decimal ten; read as octal it would be 8.
    EXPECT_EQ(box->controls[0].rect.height, 10);
    EXPECT_EQ(box->controls[1].kind, ControlKind::combo_box);
    // A generic control gets WS_CHILD and WS_VISIBLE besides the style it names.
    EXPECT_EQ(box->controls[1].style, WS_CHILD | WS_VISIBLE | CBS_DROPDOWN);
    EXPECT_EQ(box->controls[1].rect.height, 8);
}

TEST(ResourceScriptReader, NamesTheLineOfWhatItCannotRead) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"M MENU\nBEGIN\n  POPUP \"&File\nEND\n", "line 3: text not closed"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n  LISTBOX 5, 0, 0, 1, 1\nEND\n",
         "line 3: unknown control statement LISTBOX"},
        {"D DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP | WS_THICKFRAME\nBEGIN\nEND\n",
         "line 2: unknown style WS_THICKFRAME"},
        {"D DIALOG 0, 0, 1\nBEGIN\nEND\n", "line 2: expected ','"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n  CONTROL \"\", 1, \"Button\", 0, 0, 0, 1, 1\nEND\n",
         "line 3: unknown control class Button"},
        {"T STRINGTABLE\n", "line 1: unknown resource type after T"},
        {"M MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n    MENUITEM \"&Go\" 5\n",
         "line 5: expected ','"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"A\", 1, 2, 3, 4, 5\n", "line 4: expected END"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new script and error for each case keep an earlier message from satisfying a later
        // check.
        ResourceScript script;
        std::string error;
        EXPECT_FALSE(read_resource_script(c.text, script, error));
        EXPECT_THAT(error, HasSubstr(c.error));
    }
}

TEST(DialogUnits, ScaleByAQuarterOfTheWidthAndAnEighthOfTheHeight) {
    struct Case {
        DialogRect rect;
        DialogBaseUnits base;
        PixelRect pixels;
    };
    // Horizontal values are multiplied by the base width and divided by 4, vertical ones by the
    // base height and divided by 8. In the first case 195 * 8 / 4 = 390 and 140 * 16 / 8 = 280. In
    // the last, halves go away from zero: -1 * 6 / 4 = -1.5 becomes -2, and 1 * 12 / 8 = 1.5
    // becomes 2.
    const Case cases[] = {
        {{24, 24, 195, 140}, {8, 16}, {48, 48, 390, 280}},
        // Rounded to the nearest pixel: 15 * 7 / 4 = 26.25, 9 * 13 / 8 = 14.625.
        {{15, 9, 15, 9}, {7, 13}, {26, 15, 26, 15}},
        {{-1, -3, 2, 1}, {6, 12}, {-2, -5, 3, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dialog_to_pixels(c.rect, c.base), c.pixels);
    }
    // The total width is divided by 52 and rounded: 389 / 52 is just below 7.5 and gives 7, while
    // 390 / 52 is exactly 7.5 and gives 8.
    EXPECT_EQ(average_char_width(52 * 7 + 25), 7);
    EXPECT_EQ(average_char_width(52 * 7 + 26), 8);
}

}  // namespace
