#pragma once

#include <gtest/gtest.h>

#include <string>

#include "settings/settings.h"
#include "tests/support/temp_dir.h"

// A settings file in a fresh folder and every setting back at its built-in value.
class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override { settings = ProgramSettings{}; }

    void write_file(const std::string& contents) const { dir.write("ostrel.ini", contents); }
    std::string file() const { return dir.read("ostrel.ini"); }

    TempDir dir;
    const std::string path = dir / "ostrel.ini";
};
