#include "custom_baud.h"

#ifdef __linux__

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace {

// The speed bits of both directions: the input speed sits IBSHIFT bits above the output speed.
constexpr tcflag_t SPEED_BITS = CBAUD | (CBAUD << IBSHIFT);
constexpr tcflag_t OTHER_SPEED = BOTHER | (BOTHER << IBSHIFT);

}  // namespace

bool set_custom_baud(int fd, std::uint32_t rate) {
    termios2 settings{};
    if (ioctl(fd, TCGETS2, &settings) != 0) {
        return false;
    }
    settings.c_cflag = (settings.c_cflag & ~SPEED_BITS) | OTHER_SPEED;
    settings.c_ispeed = rate;
    settings.c_ospeed = rate;
    return ioctl(fd, TCSETS2, &settings) == 0;
}

std::uint32_t read_custom_baud(int fd) {
    termios2 settings{};
    if (ioctl(fd, TCGETS2, &settings) != 0 || settings.c_ispeed != settings.c_ospeed) {
        return 0;
    }
    return settings.c_ospeed;
}

#else

// Systems without the interface have the constants that Linux lacks.
bool set_custom_baud(int, std::uint32_t) {
    return false;
}

std::uint32_t read_custom_baud(int) {
    return 0;
}

#endif
