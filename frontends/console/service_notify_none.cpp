// Where no service manager of that kind runs (Windows), or the program was built without
// libsystemd: nobody to tell.
#include "service_notify.h"

ServiceNotifier::ServiceNotifier() = default;

void ServiceNotifier::notify(const char*) {}

void ServiceNotifier::loop_changed(const LoopStatus&, LoopChange) {}

std::int64_t ServiceNotifier::keep_alive_in_ms() const {
    return -1;
}

void ServiceNotifier::keep_alive() {}
