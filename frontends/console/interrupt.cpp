#include "interrupt.h"

#include <csignal>

#include "base/stop_signals.h"

// Each of the signals aborts the transfer, so that the port is set back and released, the
// terminal told, and no file is left half written.
void interrupt_catch() {
    stop_signals_catch();
}

void interrupt_release() {
    stop_signals_release();
}

int interrupt_fd() {
    return stop_signals_fd();
}

bool interrupt_take() {
    return stop_signals_take();
}

void interrupt_press() {
    std::raise(SIGTERM);
}
