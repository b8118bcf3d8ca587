#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>

#include "fake_platform.h"
#include "files/fld_reader.h"
#include "files/transfer_files.h"
#include "serial/port.h"
#include "settings/settings.h"
#include "shell/command_state.h"
#include "shell/frontend.h"
#include "shell/log.h"
#include "shell/message_log.h"
#include "shell/procedures/desktop.h"
#include "shell/procedures/dialogs.h"
#include "shell/procedures/main_window.h"
#include "shell/procedures/window_frontend.h"
#include "shell/transfer_progress.h"
#include "tests/support/memory_port.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_clock.h"

// The desktop program's procedures over the recording platform: a settings file of its own in a
// fresh folder, the in-memory port, the virtual clock (every wait moves it on), and every
// program-wide value back at its start.
class ProcedureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_fake_platform();
        log_free();
        desktop = Desktop{};
        settings = ProgramSettings{};
        transfer = TransferFiles{};
        progress = TransferProgress{};
        fld_reader = FldReader{};
        last_result = Er_NOERROR;
        setenv("OSTREL_SETTINGS", settings_file.c_str(), 1);
        set_clock(&clock);
        set_port_backend(&port);
        set_frontend(&window_frontend);
        fake.on_dispatch = [this](std::int64_t wait_ms, int) { pass_time(wait_ms); };
    }

    void TearDown() override {
        com_close();
        set_frontend(nullptr);
        set_port_backend(nullptr);
        set_clock(nullptr);
        unsetenv("OSTREL_SETTINGS");
        log_free();
    }

    // The main window as the entry point makes it: 10 lines of 18 pixels fit its client area.
    Window create_main_window(const Rect& client = {0, 0, 300, 180}) {
        main = fake.add_window(WNDPROC, client);
        EXPECT_EQ(WNDPROC(main, WM_CREATE, 0, 0), 0);
        fake.calls.clear();
        return main;
    }

    // A wait lasts as long as it may; a dispatch without one still takes a moment, as it does
    // on a real machine (the drain wait after a transfer counts on that).
    void pass_time(std::int64_t wait_ms) { clock.advance(wait_ms > 0 ? wait_ms : 1); }

    ProcResult command(int id) { return WNDPROC(main, WM_COMMAND, make_long(id, 0), 0); }

    // The log lines as the window holds them.
    std::vector<std::string> log_lines() const {
        std::vector<std::string> lines;
        for (int slot = 0; slot < message_log.used_lines; ++slot) {
            lines.emplace_back(log_slot_text(slot));
        }
        return lines;
    }

    TempDir dir;
    const std::string settings_file = dir / "ostrel.ini";
    VirtualClock clock;
    MemoryPort port{clock};
    Window main = NO_WINDOW;
};
