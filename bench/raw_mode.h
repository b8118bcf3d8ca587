#pragma once

// A terminal device in raw mode whose reads block until at least one byte has come: how the
// least programs of the benchmarks read their side of a line.
#include <termios.h>

inline bool make_raw_blocking(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        return false;
    }
    cfmakeraw(&settings);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}
