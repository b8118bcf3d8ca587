#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>

#include "base/frontend.h"
#include "base/log.h"
#include "base/transfer_progress.h"
#include "fake_platform.h"
#include "frontends/procedures/desktop.h"
#include "frontends/procedures/dialogs.h"
#include "frontends/procedures/main_window.h"
#include "frontends/procedures/message_log.h"
#include "frontends/procedures/window_frontend.h"
#include "settings/settings.h"
#include "tests/support/memory_port.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_context.h"
#include "tests/support/virtual_clock.h"

// The desktop program's procedures over the recording platform: a settings file of its own in a
// fresh folder, the in-memory port and the virtual clock (every wait moves it on) for the
// desktop's transfers, and the desktop's values back at their start. ctx is a transfer of the
// window's own, for the tests that feed the window's front end as a transfer does.
class ProcedureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_fake_platform();
        log_free();
        desktop = Desktop{};
        desktop.clock = &clock;
        desktop.port_backend = &port;
        settings = ProgramSettings{};
        setenv("OSTREL_SETTINGS", settings_file.c_str(), 1);
        fake.on_dispatch = [this](std::int64_t wait_ms, int) { pass_time(wait_ms); };
    }

    void TearDown() override {
        unsetenv("OSTREL_SETTINGS");
        log_free();
    }

    // The main window as the entry point makes it: 10 lines of 18 pixels fit its client area, and
    // a whole line of the log, 48 characters of 7 pixels.
    Window create_main_window(const Rect& client = {0, 0, 340, 180}) {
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
    TransferContext ctx = test_context(window_frontend, clock, &port);
    Window main = NO_WINDOW;
};
