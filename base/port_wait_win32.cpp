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
