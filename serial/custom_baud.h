#pragma once

#include <cstdint>

// Rates that termios has no constant for on this system (7200 and 14400 on Linux), which real
// UARTs and most USB adapters still run at. Kept out of the termios code because the kernel's
// header for arbitrary rates cannot be included beside <termios.h>.

// Sets both directions of the open terminal device `fd` to `rate`; false where the system has no
// way to or the driver refuses.
bool set_custom_baud(int fd, std::uint32_t rate);

// The rate both directions of `fd` run at, as the driver reports it; 0 when it cannot be read or
// the two directions differ.
std::uint32_t read_custom_baud(int fd);
