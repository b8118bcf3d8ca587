#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/demo_files.h"
#include "frontends/procedures/desktop_demo.h"
#include "frontends/procedures/dialogs.h"
#include "frontends/qt/template_dialog.h"
#include "gui_fixture.h"

namespace {

using ::testing::ElementsAre;

constexpr int RECORDS = 10000;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `ostrel-gui --demo` as its main does it: the demo before the window, its greeting after.
class GuiDemoTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        gui.reset();
        log_free();
        desktop = Desktop{};
        settings = ProgramSettings{};
        std::string error;
        ASSERT_TRUE(demo.start(error)) << error;
        gui = std::make_unique<GuiDriver>();
        demo.greet();
        write_demo_files(samples.path().string());
    }

    std::string sample(const char* name) const { return samples.read(name); }

    DesktopDemo demo;
    TempDir samples;
};

TEST_F(GuiDemoTest, TheFirstLinesSayWhatToTry) {
    EXPECT_THAT(gui->log_lines(), ElementsAre("Demo: COM1 is a simulated terminal.",
                                              "File > Send: STOCK.DAT to the terminal.",
                                              "File > Receive: the terminal's STOCK.DAT."));
    EXPECT_EQ(desktop.send_file_name, demo.pc_folder() + "/STOCK.DAT");
}

// Receive and Send, each twice, in turn: the terminal sends its file to a Receive and takes the
// file of a Send, over a connection of its own for each, and no notice of its line comes between.
TEST_F(GuiDemoTest, ReceiveStoresTheTerminalsFileAndSendSendsOneAgainAndAgain) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(dir / "STOCK.DAT");
        gui->save_answers = {dir / "(FILE)"};
        gui->trigger(CMD_RECEIVE);
        EXPECT_EQ(gui->log_lines().back(), "Communication Normal End.");
        EXPECT_EQ(dir.read("STOCK.DAT"), sample("STOCK.DAT"));

        std::filesystem::remove(demo.terminal_folder() + "/STOCK.DAT");
        gui->open_answers = {desktop.send_file_name};
        gui->trigger(CMD_SEND);
        EXPECT_EQ(gui->log_lines().back(), "Communication Normal End.");
        EXPECT_EQ(read_file(demo.terminal_folder() + "/STOCK.DAT"), sample("STOCK.DAT"));
    }
    EXPECT_EQ(gui->log_lines().size(), 3u + 4u);
}

// What the demo's terminal would tell of each text goes nowhere, so a long file passes whole.
TEST_F(GuiDemoTest, TheTerminalTakesALongFile) {
    std::string records;
    for (int i = 0; i < RECORDS; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "%06d%04d\r\n", i, i % 7919);
        records += line;
    }
    dir.write("LONG.DAT", records);
    dir.write("LONG.FLD", "fields 6 4\r\n");
    gui->open_answers = {dir / "LONG.DAT"};

    gui->trigger(CMD_SEND);

    EXPECT_EQ(gui->log_lines().back(), "Communication Normal End.");
    EXPECT_EQ(read_file(demo.terminal_folder() + "/LONG.DAT"), records);
}

// A port chosen in the demo is saved into the demo's settings, never into the user's file.
TEST_F(GuiDemoTest, ItsSettingsAreAFileOfItsOwn) {
    when_shown(PORTS_TEMPLATE, [](TemplateDialog& ports) {
        auto* com2 = qobject_cast<QComboBox*>(control(ports, ID_PORT_DEVICE_COM1 + 1));
        ASSERT_NE(com2, nullptr);
        com2->lineEdit()->selectAll();
        QTest::keyClicks(com2->lineEdit(), "/dev/ttyUSB7");
        click(ports, IDOK);
    });
    gui->trigger(CMD_PORTS);
    const std::string demo_settings = desktop.settings_path;
    gui->trigger(CMD_EXIT);

    EXPECT_FALSE(std::filesystem::exists(settings_file)) << "the user's settings were written";
    EXPECT_NE(demo_settings, settings_file);
    EXPECT_NE(read_file(demo_settings).find("COM2=/dev/ttyUSB7"), std::string::npos);
}

}  // namespace
