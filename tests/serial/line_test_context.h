#pragma once

#include "base/frontend.h"
#include "serial/clock.h"
#include "serial/line_context.h"
#include "serial/port_backend.h"

// The line's part of a fresh transfer context for one test case, all that the port, the timer
// and the dispatch work on: the test's front end, clock and port (nullptr: the one the device's
// name calls for), the built-in line settings, no trace.
inline LineContext line_test_context(Frontend& front, Clock& clock, PortBackend* port = nullptr) {
    LineContext ctx;
    ctx.frontend = &front;
    ctx.line.clock = &clock;
    ctx.line.port_backend = port;
    return ctx;
}
