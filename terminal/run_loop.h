#pragma once

#include "terminal/exchange.h"
#include "terminal/serial_line.h"

// Runs `count` transfers of a role over an open line, one after the other (0: until the
// process is ended), printing the role's events unless `quiet`. True when every transfer ended
// normally; false also when the line went away.
bool run_transfers(const LineEnd& line, const Role& role, int count, bool quiet);
