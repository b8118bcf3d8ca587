#pragma once

#include "protocol/transfer_context.h"
#include "serial/clock.h"
#include "serial/port_backend.h"

// A fresh transfer context for one test case, as a command makes one: the test's front end, clock
// and port (nullptr: none), the built-in line settings, no trace.
inline TransferContext test_context(Frontend& front, Clock& clock, PortBackend* port = nullptr) {
    TransferContext ctx;
    ctx.frontend = &front;
    ctx.line.clock = &clock;
    ctx.line.port_backend = port;
    return ctx;
}
