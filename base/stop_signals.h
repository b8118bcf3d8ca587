#pragma once

// Ctrl-C and the requests to end a program as it stands (SIGINT; SIGTERM from a service manager;
// SIGHUP when the terminal window that started it closes), caught as a byte in a pipe: the
// handler does nothing else, and a wait that watches the pipe ends at once when one comes.
// POSIX systems only.

// From now on the signals write to the pipe; false when no pipe could be made.
bool stop_signals_catch();
// The signals' earlier actions again.
void stop_signals_release();
// Readable once a signal came; -1 before the first catch.
int stop_signals_fd();
// Whether a signal came since the last take; empties the pipe.
bool stop_signals_take();
