#pragma once

#include "protocol/transfer_context.h"
#include "tests/support/memory_port.h"
#include "tests/support/recording_frontend.h"
#include "tests/support/virtual_clock.h"

// The surroundings of the receive side for one fuzz input: a transfer context of its own over the
// in-memory port, the virtual clock and the recording front end, with the port open and the timer
// started. The input's options are applied to the context after construction.
class LineWorld {
  public:
    LineWorld();
    ~LineWorld();
    LineWorld(const LineWorld&) = delete;
    LineWorld& operator=(const LineWorld&) = delete;

    VirtualClock clock;
    MemoryPort peer{clock};
    RecordingFrontend front{clock, &peer};
    TransferContext ctx;
};
