// A settings file named by a path that is no settings file: both programs start with the
// built-in values at once and say which file they could not read, and why.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Far longer than a start takes: what is guarded against is a wait without end.
constexpr auto AT_ONCE = 5s;

struct BadSettings {
    const char* name;
    std::string (*make)(const TempDir& dir);
    bool as_nobody;  // root reads any file: the unreadable one needs another user
    const char* reason;
};

void PrintTo(const BadSettings& bad, std::ostream* out) {
    *out << bad.name;
}

const BadSettings bad_settings[] = {
    {"Folder",
     [](const TempDir& dir) {
         fs::create_directory(dir / "folder.ini");
         return dir / "folder.ini";
     },
     false, "Is a directory"},
    {"Pipe",
     [](const TempDir& dir) {
         EXPECT_EQ(mkfifo((dir / "pipe.ini").c_str(), 0644), 0);
         return dir / "pipe.ini";
     },
     false, "not a regular file"},
    {"EndlessDevice", [](const TempDir& dir) { return dir.endless_device("zero.ini"); }, false,
     "not a regular file"},
    {"Unreadable",
     [](const TempDir& dir) {
         dir.write("secret.ini", "[Settings]\n");
         EXPECT_EQ(chmod((dir / "secret.ini").c_str(), 0), 0);
         return dir / "secret.ini";
     },
     true, "Permission denied"},
};

class BadSettingsFile : public ::testing::TestWithParam<BadSettings> {
  protected:
    void SetUp() override {
        if (GetParam().as_nobody && geteuid() != 0) {
            // Not root: the file is unreadable for this user already.
            as_nobody = false;
        }
        named = GetParam().make(dir);
    }

    std::vector<std::string> command(std::vector<std::string> argv) const {
        if (as_nobody) {
            argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                       "--clear-groups"});
        }
        return argv;
    }

    // The line a program writes about the file, "ostrel: FILE: REASON; ...".
    std::string expected_start() const { return "ostrel: " + named + ": " + GetParam().reason; }

    TempDir dir;
    std::string named;
    bool as_nobody = GetParam().as_nobody;
};

TEST_P(BadSettingsFile, TheCommandLineShowsTheBuiltInValues) {
    const auto started = std::chrono::steady_clock::now();
    const Finished run =
        run_program(command({program_path("ostrel"), "settings", "--settings", named}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, AT_ONCE);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.rfind(expected_start(), 0), 0u) << run.err;
    EXPECT_NE(run.err.find("the built-in settings are used\n"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("ComParam=com1:19200,n,8,1\n"), std::string::npos) << run.out;
}

#ifdef OSTREL_GUI_BUILT
constexpr int LINE_WAIT_MS = 10000;

TEST_P(BadSettingsFile, TheDesktopProgramStartsAndEndsOnTermination) {
    Background gui(command({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", "OSTREL_SETTINGS=" + named,
                            program_path("ostrel-gui")}));
    bool told = false;
    for (std::string line = gui.read_error_line(LINE_WAIT_MS); !line.empty() && !told;
         line = gui.read_error_line(LINE_WAIT_MS)) {
        told = line.starts_with(expected_start());
    }
    ASSERT_TRUE(told) << "no line about " << named;
    ASSERT_EQ(kill(gui.pid(), SIGTERM), 0);
    const auto stopped = std::chrono::steady_clock::now();
    const Finished run = gui.wait();
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, AT_ONCE);
    EXPECT_EQ(run.status, 0) << run.err;
    // A file that could not be read is not written over, and the user is told so.
    const std::size_t at_close = run.err.find(expected_start());
    EXPECT_NE(at_close, std::string::npos) << run.err;
    EXPECT_NE(run.err.find("; the settings of this run are not saved\n", at_close),
              std::string::npos)
        << run.err;
}
#endif

INSTANTIATE_TEST_SUITE_P(Paths, BadSettingsFile, ::testing::ValuesIn(bad_settings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
