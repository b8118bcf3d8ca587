#pragma once

// A site: many ports at once, a terminal sending a data file on each through a simulated line of
// its own, and a receiver on each, all started together.
#include <string>

#include "bench/transfer_runs.h"

enum class SiteReceiver {
    ostrel,       // ostrel receive, once
    ostrel_loop,  // ostrel receive --loop, stopped with SIGTERM once its terminal has ended
    bare,         // bare_answerer
};

// Every port's terminal starts first; then the receivers, all at once. Measured from the start of
// the first receiver to the end of the last, with the receivers' costs summed; the row fails
// when a file did not arrive whole.
Row site_on_lines(const Programs& programs, Workspace& work, const RecordFile& file, LineRate rate,
                  int ports, SiteReceiver receiver, const std::string& what);
