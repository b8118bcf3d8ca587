#include "terminal/stop_on_signals.h"

// A console program here ends on Ctrl-C through the system's default handler.
void stop_on_signals() {}

bool stop_requested() {
    return false;
}

int stop_fd() {
    return -1;
}
