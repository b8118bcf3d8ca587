#pragma once

#include <cstdint>

// Sleeps for at most wait_ms, and no longer than until the port's wait object (see
// PortBackend::wait_fd; -1 for none) tells that bytes arrived, in the system's own way.
void wait_for_port(std::int64_t wait_ms, int port_fd);
