#pragma once

#include <gtest/gtest.h>

#include "base/cause.h"
#include "base/frontend.h"
#include "base/transfer_progress.h"
#include "files/transfer_files.h"
#include "serial/port.h"
#include "serial/timer.h"
#include "settings/settings.h"
#include "tests/support/memory_port.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_clock.h"

// A driver test: the in-memory port open at 19200 baud, the timer started, the virtual clock
// and the recording front end installed, every global back at its start value.
class LineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        settings = ProgramSettings{};
        settings.verbose = 1;
        reset_files_state();
        progress = TransferProgress{};
        causes = CauseState{};
        set_clock(&clock);
        set_port_backend(&peer);
        set_frontend(&front);
        ASSERT_EQ(com_open(), Er_NOERROR);
        ASSERT_EQ(timer_start(), Er_NOERROR);
    }

    void TearDown() override {
        timer_stop();
        com_close();
        set_frontend(nullptr);
        set_port_backend(nullptr);
        set_clock(nullptr);
    }

    VirtualClock clock;
    MemoryPort peer{clock};
    RecordingFrontend front{clock, &peer};
    TempDir dir;
};
