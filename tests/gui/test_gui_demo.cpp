/*
 * Sends a file of 10000 records to the demo terminal through the Send command and compares the
 * stored copy byte for byte.
 */
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "frontends/qt/demo_terminal.h"
#include "gui_fixture.h"

namespace {

using ::testing::ElementsAre;

constexpr int RECORDS = 10000;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the demo's terminal would tell of each text goes nowhere, so a long file passes whole.
TEST_F(GuiTest, TheDemoTerminalTakesALongFile) {
    DemoTerminal demo;
    ASSERT_TRUE(demo.start());
    std::string records;
    for (int i = 0; i < RECORDS; ++i) {
        char line[16];
        // Ten digits, the line end and the closing null take 13 of the 16 bytes. The remainder
        // stays below 7919 and so fits four digits: record 9999 becomes 0099992080.
        std::snprintf(line, sizeof line, "%06d%04d\r\n", i, i % 7919);
        records += line;
    }
    dir.write("LONG.DAT", records);
    dir.write("LONG.FLD", "fields 6 4\r\n");
    gui->open_answers = {dir / "LONG.DAT"};

    gui->trigger(CMD_SEND);

    EXPECT_THAT(gui->log_lines(), ElementsAre("Communication Normal End."));
    EXPECT_EQ(read_file(demo.folder() + "/LONG.DAT"), records);
}

}  // namespace
