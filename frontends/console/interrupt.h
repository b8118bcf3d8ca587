#pragma once

// Ctrl-C during a transfer (and SIGTERM or SIGHUP, on systems that have them): the handler only
// writes to a pipe, which every wait also watches, so a press is seen at once even while a wait
// sleeps.
void interrupt_catch();    // from now on the signals press Abort
void interrupt_release();  // they end the program again
int interrupt_fd();        // readable after a press; -1 when not catching
bool interrupt_take();     // whether Ctrl-C was pressed since the last call
