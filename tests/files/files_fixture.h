#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/cause.h"
#include "base/frontend.h"
#include "base/transfer_progress.h"
#include "files/names.h"
#include "files/transfer_files.h"
#include "serial/clock.h"
#include "serial/timer.h"
#include "settings/settings.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_clock.h"

// A files test: a fresh directory, the recording front end over the virtual clock, the timer
// started, and every global of the transfer back at its start value.
class FilesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        settings = ProgramSettings{};
        settings.verbose = 1;
        reset_files_state();
        progress = TransferProgress{};
        causes = CauseState{};
        set_clock(&clock);
        set_frontend(&front);
        ASSERT_EQ(timer_start(), Er_NOERROR);
    }

    void TearDown() override {
        timer_stop();
        set_frontend(nullptr);
        set_clock(nullptr);
        settings = ProgramSettings{};
        reset_files_state();
        progress = TransferProgress{};
    }

    // Names the file as the Send command does.
    ResultCode choose(const std::string& name) { return split_fname(dir / name); }

    VirtualClock clock;
    RecordingFrontend front{clock, nullptr};
    TempDir dir;
};
