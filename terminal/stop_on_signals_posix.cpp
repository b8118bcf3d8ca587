#include "base/stop_signals.h"
#include "terminal/stop_on_signals.h"

namespace {

bool stopped = false;

}  // namespace

void stop_on_signals() {
    stop_signals_catch();
}

bool stop_requested() {
    stopped = stopped || stop_signals_take();
    return stopped;
}

// Once the stop is seen, the waits that follow (the last answer leaving) are plain again. Until
// then the pipe stays unread here: a signal that comes just before a wait ends that wait too.
int stop_fd() {
    return stopped ? -1 : stop_signals_fd();
}
