// The main loop and the transfer's message pump (dispatch_messages of procedures/platform.h).
#include <algorithm>
#include <optional>

#include "frontends/procedures/desktop.h"
#include "message_loop_win32.h"

#include "handles_win32.h"

namespace {

// A quit message that the pump took during a transfer: the main loop ends on it when the
// command returns, instead of waiting for a message that will never come.
std::optional<int> quit_code;

DWORD timeout_of(std::int64_t wait_ms) {
    return static_cast<DWORD>(std::min<std::int64_t>(wait_ms, INFINITE - 1));
}

// Sleeps until a message is there, the port's event is signalled or the time is up.
void wait_for_message(std::int64_t wait_ms, int port_fd) {
    HANDLE port_event = port_fd != -1 ? LongToHandle(port_fd) : nullptr;
    const DWORD count = port_event != nullptr ? 1 : 0;
    // Only messages that came after the last look wake it; dispatch_messages has just found the
    // queue empty. (MsgWaitForMultipleObjectsEx with MWMO_INPUTAVAILABLE would spare that look,
    // but under Wine a transfer that waits that way never sees the bytes that the port gets.)
    MsgWaitForMultipleObjects(count, count != 0 ? &port_event : nullptr, FALSE, timeout_of(wait_ms),
                              QS_ALLINPUT);
}

}  // namespace

void dispatch_messages(std::int64_t wait_ms, int port_fd) {
    MSG message;
    if (wait_ms > 0 && PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) == 0) {
        wait_for_message(wait_ms, port_fd);
    }
    // No dialog manager here: during a transfer Enter and Escape do not act on the Transmitting
    // dialog, and its Abort button is pressed with the mouse.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        if (message.message == WM_QUIT) {
            quit_code = static_cast<int>(message.wParam);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Each wait names the port's event afresh; nothing outlives it.
void end_port_waits() {}

int run_message_loop() {
    MSG message{};
    while (!quit_code && GetMessageA(&message, nullptr, 0, 0) > 0) {
        const HWND dialog = hwnd_of(desktop.abort_dialog);
        if (dialog != nullptr && IsDialogMessageA(dialog, &message) != 0) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return quit_code ? *quit_code : static_cast<int>(message.wParam);
}
