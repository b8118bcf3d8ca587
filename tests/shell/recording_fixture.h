#pragma once

#include <gtest/gtest.h>

#include "settings/settings.h"
#include "shell/frontend.h"
#include "shell/transfer_progress.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/virtual_clock.h"

// Installs a recording front end for one test and leaves the program-wide state as it found it.
class RecordingFixture : public ::testing::Test {
  protected:
    void SetUp() override { set_frontend(&recorder); }
    void TearDown() override {
        set_frontend(nullptr);
        settings = ProgramSettings{};
        progress = TransferProgress{};
    }

    VirtualClock clock;
    RecordingFrontend recorder{clock, nullptr};
};
