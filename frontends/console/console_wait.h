#pragma once

#include <cstdint>

// Sleeps for at most wait_us microseconds, returning as soon as the port's wait object (-1 for
// none) tells of bytes or Ctrl-C is pressed (interrupt.h). false when the whole time passed
// without either.
bool wait_for_port_or_interrupt(std::int64_t wait_us, int port_fd);
