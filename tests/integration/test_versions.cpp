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
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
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

}  // namespace
