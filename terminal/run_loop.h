#pragma once

#include "terminal/exchange.h"
#include "terminal/listen_line.h"
#include "terminal/serial_line.h"

// Runs `count` transfers of a role over an open line, one after the other (0: until the
// process is ended), printing the role's events unless `quiet`. True when every transfer ended
// normally; false also when the line went away.
bool run_transfers(const LineEnd& line, const Role& role, int count, bool quiet);

// The same over the connections to a network port: each transfer takes the next connection and
// ends it. A PC that hangs up in the middle fails that transfer, not the ones after it; a stop
// ends the run.
bool serve_transfers(Listener& listener, const Role& role, int count, bool quiet);
