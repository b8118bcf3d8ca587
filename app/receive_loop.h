#pragma once

#include <string>

#include "commands.h"

// Receives file after file into path (a folder, or the name to store each as) from the terminals
// on one port, until a stop: Ctrl-C, SIGTERM or SIGHUP (the Abort of the view). The port stays
// open, handed on from each turn's context to the next; between transfers the loop sleeps until a
// terminal's ENQ, with no time limit. Each turn reports its result line through the options' front
// end as a receive does and is followed as the options ask; a failed one leaves the folder as it
// was, and the loop goes on. A stop between transfers ends the loop at once; in the middle of one
// it aborts that one first. A device that is not there yet, or goes, is waited for under its name
// and opened again (loop_port.h); the options' loop watcher hears of every change. Returns 0
// after a stop, else the result that ended the loop: a port that cannot be served (75, 9: no
// serial device, settings it refuses, a pseudo-terminal's own name gone), the folder can take no
// file (71).
ResultCode receive_loop(const TransferOptions& options, const std::string& path,
                        TransferView& view);
