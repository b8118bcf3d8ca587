#pragma once

#include <gtest/gtest.h>

#include "base/frontend.h"
#include "base/transfer_progress.h"
#include "settings/settings.h"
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
