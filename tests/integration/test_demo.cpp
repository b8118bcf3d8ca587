// `ostrel demo` as a new user runs it: the simulated terminal on a network port of its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A screen of a terminal as it opens, less the lines of the script that ran the demo.
constexpr int SCREEN_LINES = 21;

TEST(Demo, SendsAndReceivesAndShowsTheFileWithinAScreen) {
    const Finished demo = run_program({program_path("ostrel"), "demo"});

    EXPECT_EQ(demo.status, 0) << demo.err;
    EXPECT_EQ(demo.err, "") << "no notice of a line the demo made itself";
    const std::vector<std::string> lines = lines_of(demo.out);
    EXPECT_LE(lines.size(), SCREEN_LINES) << demo.out;
    ASSERT_GE(lines.size(), 11u) << demo.out;
    EXPECT_TRUE(lines[0].starts_with("The simulated terminal is on socket://127.0.0.1:"))
        << lines[0];
    const std::vector<std::string> expected = {
        "Sending it STOCK.DAT (fields 6 20 5, from STOCK.FLD) and DEMO.PD3:",
        "Communication Normal End.",
        "Communication Normal End.",
        "Receiving STOCK.DAT back into an empty folder:",
        "Communication Normal End.",
        "STOCK.DAT:",
        "  100234Bolts M6 x 20       00250",
        "  100235Nuts M6             01200",
        "  100317Washers 6.4 mm      00875",
        "  200410Hinge, steel 80 mm  00012",
        "STOCK.FLD:",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 12), expected);
}

// Without the simulated terminal (a package of its own), the demo says which package brings it.
TEST(Demo, WithoutTheTerminalNamesThePackage) {
    const TempDir alone;
    fs::copy_file(program_path("ostrel"), alone / "ostrel");
    fs::permissions(alone / "ostrel", fs::perms::owner_all);

    const Finished demo = run_on_terminal({alone / "ostrel", "demo"}, {"PATH=" + alone / ""});

    EXPECT_EQ(demo.status, 75);
    EXPECT_NE(demo.err.find("ostrel: ostrel-terminal: cannot be started; install the package "
                            "ostrel-terminal, which holds the simulated terminal"),
              std::string::npos)
        << demo.err;
}

}  // namespace
