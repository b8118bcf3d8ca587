#include "service_system.h"

// systemd serves a site here (ostrel-receive@.service).
ServiceSystem* system_services() {
    return nullptr;
}
