#include <stdlib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "process.h"
#include "program_version.h"

namespace {

std::string first_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The project's version is the one that the programs and their manual pages give (the About
// box shows it too; the procedure tests see to that).
TEST(Versions, AreTheProjectsEverywhereAUserReadsOne) {
    std::vector<std::string> pages = {"ostrel", "ostrel-terminal"};
    const Finished console = run_program({program_path("ostrel"), "--version"});
    EXPECT_EQ(console.out, std::string("ostrel ") + PROGRAM_VERSION + "\n");
#ifdef OSTREL_HAVE_GUI
    const Finished desktop = run_program({program_path("ostrel-gui"), "--version"});
    EXPECT_EQ(desktop.out, std::string("ostrel-gui ") + PROGRAM_VERSION + "\n");
    pages.push_back("ostrel-gui");
#endif
    for (const std::string& page : pages) {
        const std::string heading = first_line(std::string(OSTREL_MAN_DIR) + "/" + page + ".1");
        EXPECT_NE(heading.find(std::string("\"Ostrel ") + PROGRAM_VERSION + "\""),
                  std::string::npos)
            << page << ": " << heading;
    }
}

#ifdef OSTREL_HAVE_GUI
// Over ssh, say: no display at all, and the platform that needs one. The options are read before
// the window system is touched.
TEST(DesktopProgram, TellsItsHelpAndVersionWithoutADisplay) {
    const std::vector<std::string> no_display = {
        "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=xcb"};
    const Finished help = run_on_terminal({program_path("ostrel-gui"), "--help"}, no_display);
    const Finished version = run_on_terminal({program_path("ostrel-gui"), "--version"}, no_display);
    const Finished refused = run_on_terminal({program_path("ostrel-gui"), "--bogus"}, no_display);

    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_TRUE(help.out.starts_with("Usage: ostrel-gui [--demo] [FILE]\n")) << help.out;
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, std::string("ostrel-gui ") + PROGRAM_VERSION + "\n");
    EXPECT_EQ(refused.status, 64);
    EXPECT_NE(refused.err.find("ostrel-gui: --bogus: no such option; see ostrel-gui --help"),
              std::string::npos)
        << refused.err;
}
#endif

}  // namespace
