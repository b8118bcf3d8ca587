#pragma once

// Ctrl-C during a transfer (and SIGTERM or SIGHUP, on systems that have them): the handler only
// writes to a pipe, which every wait also watches, so a press is seen at once even while a wait
// sleeps.
void interrupt_catch();    // from now on the signals press Abort
void interrupt_release();  // they end the program again
int interrupt_fd();        // readable after a press; -1 when not catching
bool interrupt_take();     // whether Ctrl-C was pressed since the last call
// The same stop asked for by the program itself, as the service control manager's STOP asks it:
// from any thread, while catching.
void interrupt_press();
