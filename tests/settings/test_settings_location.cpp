/*
 * Checks which path is chosen for the settings file when nobody names one on the call. The cases
 * fix the precedence: the OSTREL_SETTINGS variable, then a file that already lies beside the
 * executables, then the XDG folder, then .config in the home folder. Each case sets the three
 * environment variables, lays out a "bin" folder as its row asks and compares the resulting path.
 * The variables belong to the whole process, so they are restored when the case ends.
 */
#include "settings/settings_location.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnvironment {
  public:
    // A null value removes the variable, while "" sets it to empty; the cases need both. The name
    // is kept as a pointer and must outlive this object, as a string literal does.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // The old value is copied, because setenv may invalidate the string that getenv
            // returned.
            saved_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        // An empty optional means the variable did not exist, which differs from one that held an
        // empty string.
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

// system: the executables are in /usr/bin, as a package installs them.
enum class Executables { folder_missing, read_only_with_file, writable, system };

struct LocationCase {
    const char* name;
    // nullptr leaves the variable unset.
    const char* settings_variable;
    const char* xdg_config_home;  // "<tmp>" stands for the test's folder
    Executables executables;
    const char* expected;  // relative to the test's folder unless absolute
};

// GoogleTest uses this to print a failing case by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const LocationCase& c) {
    return out << c.name;
}

// The executables lie in "bin", the home folder is "home".
const LocationCase location_cases[] = {
    {"the variable names the file", "/srv/ostrel.ini", nullptr, Executables::writable,
     "/srv/ostrel.ini"},
    {"an empty variable counts as unset", "", "<tmp>", Executables::writable, "ostrel/ostrel.ini"},
    {"a file beside the executables", nullptr, "<tmp>", Executables::read_only_with_file,
     "bin/ostrel.ini"},
    // As when root runs a program installed in /usr/bin.
    {"a writable folder of executables without the file", nullptr, "<tmp>", Executables::writable,
     "ostrel/ostrel.ini"},
    {"the system's folder, writable or not", nullptr, "<tmp>", Executables::system,
     "ostrel/ostrel.ini"},
    {"the configuration folder", nullptr, "<tmp>", Executables::folder_missing,
     "ostrel/ostrel.ini"},
    {"the home folder without XDG", nullptr, nullptr, Executables::folder_missing,
     "home/.config/ostrel/ostrel.ini"},
    {"an empty XDG counts as unset", nullptr, "", Executables::folder_missing,
     "home/.config/ostrel/ostrel.ini"},
    {"a relative XDG is ignored", nullptr, "relative/config", Executables::folder_missing,
     "home/.config/ostrel/ostrel.ini"},
};

class SettingsLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(SettingsLocation, FindsTheFile) {
    const LocationCase& c = GetParam();
    TempDir dir;
    // A std::string must not be built from a null pointer; whether the variable was unset is asked
    // again below.
    std::string xdg = c.xdg_config_home == nullptr ? "" : c.xdg_config_home;
    if (xdg == "<tmp>") {
        xdg = dir.path().string();
    }
    ScopedEnvironment variable("OSTREL_SETTINGS", c.settings_variable);
    ScopedEnvironment config("XDG_CONFIG_HOME",
                             c.xdg_config_home == nullptr ? nullptr : xdg.c_str());
    ScopedEnvironment home("HOME", (dir / "home").c_str());
    // The real /usr/bin is passed and nothing is created there, so the answer must come from the
    // configuration folder.
    if (c.executables == Executables::system) {
        EXPECT_EQ(default_settings_path("/usr/bin"), dir / c.expected);
        return;
    }
    const fs::path bin = dir.path() / "bin";
    if (c.executables != Executables::folder_missing) {
        fs::create_directory(bin);
    }
    if (c.executables == Executables::read_only_with_file) {
        dir.write("bin/ostrel.ini", "");
    }
    // The folder is locked only after the file is in it, or creating the file would fail.
    if (c.executables == Executables::read_only_with_file) {
        fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
    }

    // "/srv/ostrel.ini" stays as it is; "bin/ostrel.ini" is put under the temporary folder.
    std::string expected = c.expected[0] == '/' ? c.expected : dir / c.expected;
    EXPECT_EQ(default_settings_path(bin.string()), expected);
    // Unlocks the folder so that its contents can be removed with the temporary folder.
    if (fs::exists(bin)) {
        fs::permissions(bin, fs::perms::owner_all);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, SettingsLocation, ::testing::ValuesIn(location_cases));

// Relies on the test program being named test_settings.
TEST(ExecutableDir, IsTheFolderOfThisTest) {
    EXPECT_TRUE(fs::exists(fs::path(executable_dir()) / "test_settings"));
}

}  // namespace
