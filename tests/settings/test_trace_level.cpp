#include "settings/trace_level.h"

#include <gtest/gtest.h>

#include "settings_fixture.h"

namespace {

using TraceLevelFile = SettingsFileTest;

TEST_F(TraceLevelFile, OnlyTwoTurnsTheTraceOn) {
    struct Case {
        const char* file;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {"", 1},
        {"[Secrets]\nVerbose=2\n", 2},
        {"[secrets]\nverbose = 02 \n", 2},
        {"[Secrets]\nVerbose=3\n", 1},
        {"[Secrets]\nVerbose=0\n", 1},
        {"[Secrets]\nVerbose=258\n", 1},
        {"[Settings]\nVerbose=2\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write_file(c.file);
        settings.verbose = 0;
        load_verbose(profile_load(path));
        EXPECT_EQ(settings.verbose, c.expected);
    }
}

}  // namespace
