#include <windows.h>

#include <algorithm>

#include "console_wait.h"
#include "interrupt.h"

// A console has no window messages to wake for: its wait is on the two events alone.
bool wait_for_port_or_interrupt(std::int64_t wait_us, int port_fd) {
    HANDLE events[2];
    DWORD count = 0;
    if (interrupt_fd() != -1) {
        events[count++] = LongToHandle(interrupt_fd());
    }
    if (port_fd != -1) {
        events[count++] = LongToHandle(port_fd);
    }
    // The system counts whole milliseconds: a part of one is rounded up.
    const std::int64_t wait_ms = (wait_us + 999) / 1000;
    const DWORD timeout =
        wait_ms > 0 ? static_cast<DWORD>(std::min<std::int64_t>(wait_ms, INFINITE - 1)) : 0;
    if (count == 0) {
        Sleep(timeout);
        return false;
    }
    return WaitForMultipleObjects(count, events, FALSE, timeout) != WAIT_TIMEOUT;
}
