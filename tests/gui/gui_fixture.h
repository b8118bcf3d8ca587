#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "files/fld_reader.h"
#include "files/transfer_files.h"
#include "gui_driver.h"
#include "settings/settings.h"
#include "shell/message_log.h"
#include "shell/procedures/desktop.h"
#include "shell/procedures/window_frontend.h"
#include "shell/transfer_progress.h"
#include "tests/support/temp_dir.h"

// The desktop program's main window over a settings file of its own in a fresh folder, every
// program-wide value at its start.
class GuiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_free();
        desktop = Desktop{};
        settings = ProgramSettings{};
        transfer = TransferFiles{};
        progress = TransferProgress{};
        fld_reader = FldReader{};
        setenv("OSTREL_SETTINGS", settings_file.c_str(), 1);
        set_frontend(&window_frontend);
        gui = std::make_unique<GuiDriver>();
        ASSERT_NE(gui->widget(), nullptr);
    }

    void TearDown() override {
        gui.reset();
        set_frontend(nullptr);
        unsetenv("OSTREL_SETTINGS");
    }

    TempDir dir;
    const std::string settings_file = dir / "ostrel.ini";
    std::unique_ptr<GuiDriver> gui;
};
