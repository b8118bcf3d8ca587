#pragma once

#include <cstdint>

// Sleeps for at most wait_ms, and no longer than until the port's wait object (see
// PortBackend::wait_fd; -1 for none) tells that bytes arrived, in the system's own way.
void wait_for_port(std::int64_t wait_ms, int port_fd);

// Whether such a wait ends within a fraction of a millisecond of its time, so that a wait may be
// planned to end just before bytes are due. Windows' timers tick in steps of up to 15.6 ms.
bool waits_end_on_time();

// Sleeps for `micros` (under a millisecond) without waking for anything: the rest of a wait
// planned to the microsecond, too short to keep anyone waiting.
void sleep_briefly(std::int64_t micros);
