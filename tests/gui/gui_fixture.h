#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "frontends/procedures/desktop.h"
#include "frontends/procedures/message_log.h"
#include "frontends/procedures/window_frontend.h"
#include "gui_driver.h"
#include "settings/settings.h"
#include "tests/support/temp_dir.h"

// The desktop program's main window over a settings file of its own in a fresh folder, the
// desktop's values at their start: its transfers on the system's clock and the real ports.
class GuiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_free();
        desktop = Desktop{};
        settings = ProgramSettings{};
        setenv("OSTREL_SETTINGS", settings_file.c_str(), 1);
        gui = std::make_unique<GuiDriver>();
        ASSERT_NE(gui->widget(), nullptr);
    }

    void TearDown() override {
        gui.reset();
        unsetenv("OSTREL_SETTINGS");
    }

    TempDir dir;
    const std::string settings_file = dir / "ostrel.ini";
    std::unique_ptr<GuiDriver> gui;
};
