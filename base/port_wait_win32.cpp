#include <windows.h>

#include <algorithm>

#include "port_wait.h"

void wait_for_port(std::int64_t wait_ms, int port_fd) {
    const DWORD timeout = static_cast<DWORD>(std::min<std::int64_t>(wait_ms, INFINITE - 1));
    if (port_fd == -1) {
        Sleep(timeout);
        return;
    }
    WaitForSingleObject(LongToHandle(port_fd), timeout);
}

bool waits_end_on_time() {
    return false;
}

// Not planned here (waits_end_on_time), and the system's sleeps are no finer than its ticks.
void sleep_briefly(std::int64_t micros) {
    Sleep(static_cast<DWORD>((micros + 999) / 1000));
}
