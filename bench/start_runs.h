#pragma once

// How long ours takes to start, each figure the median of `rounds` starts: to the end of
// `ostrel --version`, and to the first byte of a send on a pseudo-terminal that the benchmark
// holds (its ENQ, right after the port was opened and set up), its settings file read for the
// port to use.
#include <string>

#include "bench/transfer_runs.h"

Row version_start(const Programs& programs, int rounds, const std::string& what);
Row first_byte_start(const Programs& programs, Workspace& work, const RecordFile& file, int rounds,
                     const std::string& what);
// How often such a send opens its settings file, as strace sees it; -1 when it could not tell.
long settings_opens(const Programs& programs, Workspace& work, const RecordFile& file);
