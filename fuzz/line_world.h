#pragma once

#include "tests/support/memory_port.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/virtual_clock.h"

// The surroundings of the receive side for one fuzz run: every global back at its start value,
// the in-memory port open under the virtual clock and the recording front end installed. The
// run's options are applied after construction.
class LineWorld {
  public:
    LineWorld();
    ~LineWorld();
    LineWorld(const LineWorld&) = delete;
    LineWorld& operator=(const LineWorld&) = delete;

    VirtualClock clock;
    MemoryPort peer{clock};
    RecordingFrontend front{clock, &peer};
};
