#pragma once

// SIGTERM, SIGHUP and SIGINT end the terminal's run at its next step: a transfer under way ends
// with EOT, as when a terminal gives up, and the line is closed, a device set back as it was.
// Systems without these signals keep their own way of ending a program.
void stop_on_signals();
// Whether a stop was asked for since stop_on_signals.
bool stop_requested();
// Readable once a stop was asked for, so that the waits of the line end with it; -1 when the
// signals are not caught.
int stop_fd();
