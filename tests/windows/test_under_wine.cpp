// ostrel.exe under Wine against the Linux ostrel-terminal: the terminal makes a pseudo-terminal
// pair, and the Wine prefix maps a COM port to its slave side, so that the Windows program goes
// through its own port code (CreateFile, SetCommState, overlapped reads and writes) to the line.
// scripts/test_windows.sh runs it with OSTREL_WINDOWS_BIN (the folder of ostrel.exe) and a
// WINEPREFIX of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/integration/process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A COM number that no real port of the prefix takes.
constexpr const char* COM_PORT = "COM7";
constexpr const char* COM_LINK = "com7";

const char* const STOCK =
    "100234Bolts M6 x 20       00250\r\n"
    "100235Nuts M6             01200\r\n";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A Linux path as the Windows program names it: Wine's drive Z: is the root.
std::string windows_path(const std::string& path) {
    return "Z:" + path;
}

std::string without_carriage_returns(std::string text) {
    std::erase(text, '\r');
    return text;
}

class WineSession : public ::testing::Test {
  protected:
    void SetUp() override {
        windows_bin = environment("OSTREL_WINDOWS_BIN");
        prefix = environment("WINEPREFIX");
        if (windows_bin.empty() || prefix.empty()) {
            GTEST_SKIP() << "run by scripts/test_windows.sh (OSTREL_WINDOWS_BIN, WINEPREFIX)";
        }
        fs::create_directory(dir / "terminal");
        fs::create_directory(dir / "pc");
    }

    // Starts `ostrel-terminal --pty <arguments>` and points the prefix's COM port at its device.
    void start_terminal(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {program_path("ostrel-terminal"), "--pty"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        terminal = std::make_unique<Background>(argv);
        const std::string device = terminal->read_line();
        ASSERT_FALSE(device.empty()) << "the terminal printed no device";
        const fs::path link = fs::path(prefix) / "dosdevices" / COM_LINK;
        std::error_code ignored;
        fs::remove(link, ignored);
        fs::create_symlink(device, link);
    }

    // Runs `wine ostrel.exe <arguments> --port COM7 --settings <fresh file>`; the output with
    // the console's CR LF as LF.
    Finished run_ostrel(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {"/usr/bin/env", "wine",
                                         (fs::path(windows_bin) / "ostrel.exe").string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        argv.insert(argv.end(),
                    {"--port", COM_PORT, "--settings", windows_path(dir / "OSTREL.INI")});
        Finished finished = run_program(argv);
        finished.out = without_carriage_returns(finished.out);
        return finished;
    }

    std::string windows_bin;
    std::string prefix;
    TempDir dir;
    std::unique_ptr<Background> terminal;
};

TEST_F(WineSession, SendsADataFileWithItsFieldFile) {
    dir.write("STOCK.DAT", STOCK);
    dir.write("STOCK.FLD", "file STOCK.DAT\r\nfields 6 20 5\r\n");
    start_terminal({"receive", "--dir", dir / "terminal"});

    const Finished sent = run_ostrel({"send", windows_path(dir / "STOCK.DAT")});

    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.out, "Communication Normal End.\n");
    const Finished seen = terminal->wait();
    EXPECT_EQ(seen.status, 0) << seen.out << seen.err;
    EXPECT_NE(seen.out.find("heading STOCK.DAT records=2 fields=6,20,5"), std::string::npos)
        << seen.out;
    EXPECT_EQ(dir.read("terminal/STOCK.DAT"), STOCK);
}

TEST_F(WineSession, SendEndsWithTheResultOfATerminalThatGivesUp) {
    dir.write("STOCK.DAT", STOCK);
    start_terminal({"receive", "--dir", dir / "terminal", "--eot-text", "1"});

    const Finished sent =
        run_ostrel({"send", windows_path(dir / "STOCK.DAT"), "--fields", "6,20,5"});

    EXPECT_EQ(sent.status, 55);
    EXPECT_EQ(sent.out, "55 : Communication error.\n");
}

TEST_F(WineSession, ReceivesADataFileUnderItsOwnNameWithItsDescription) {
    dir.write("terminal/STOCK.DAT", STOCK);
    start_terminal({"send", dir / "terminal/STOCK.DAT", "--fields", "6,20,5"});

    const Finished received = run_ostrel({"receive", windows_path(dir / "pc")});

    EXPECT_EQ(received.status, 0) << received.err;
    EXPECT_EQ(received.out, "Communication Normal End.\n");
    EXPECT_EQ(terminal->wait().status, 0);
    EXPECT_EQ(dir.read("pc/STOCK.DAT"), STOCK);
    const std::string description = dir.read("pc/STOCK.FLD");
    EXPECT_NE(description.find("file\tSTOCK.DAT\r\n"), std::string::npos) << description;
    EXPECT_NE(description.find("fields\t6 20 5\r\n"), std::string::npos) << description;
}

// The system's profile functions take a name without a folder for one in the Windows folder: the
// name given is the file of the current folder, as everywhere else.
TEST_F(WineSession, ARelativeSettingsFileIsTheOneOfTheCurrentFolder) {
    dir.write("pc/OSTREL.INI", "[Settings]\r\nComParam=com2:9600,e,7,2\r\n");

    const Finished shown = run_program({"/usr/bin/env", "-C", dir / "pc", "wine",
                                        (fs::path(windows_bin) / "ostrel.exe").string(), "settings",
                                        "--settings", "OSTREL.INI"});

    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(without_carriage_returns(shown.out).find("ComParam=com2:9600,e,7,2\n"),
              std::string::npos)
        << shown.out;
}

// On Windows a file named CON is the console: the heading's name is refused, nothing written.
TEST_F(WineSession, ReceiveRefusesAHeadingThatNamesADevice) {
    dir.write("terminal/CON.DAT", STOCK);
    start_terminal({"send", dir / "terminal/CON.DAT", "--fields", "6,20,5"});

    const Finished received = run_ostrel({"receive", windows_path(dir / "pc")});

    EXPECT_EQ(received.status, 70) << received.err;
    EXPECT_EQ(received.out, "70 : Illegal heading text format.\n");
    EXPECT_TRUE(fs::is_empty(dir / "pc"));
}

}  // namespace
