// Ctrl-C during a transfer: the system calls the handler on a thread of its own, which only sets
// a flag and an event that every wait also watches, so a press is seen at once even while a wait
// sleeps.
#include <windows.h>

#include <atomic>

#include "interrupt.h"

namespace {

HANDLE pressed_event = nullptr;
std::atomic<bool> pressed{false};
std::atomic<bool> catching{false};

void press() {
    // The event first: a look that finds the flag set may then clear the event safely.
    SetEvent(pressed_event);
    pressed = true;
}

BOOL WINAPI on_control(DWORD control) {
    if (control != CTRL_C_EVENT && control != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    press();
    return TRUE;
}

}  // namespace

void interrupt_catch() {
    if (pressed_event == nullptr) {
        pressed_event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    // A service has no console, and its stop comes through interrupt_press alone.
    if (pressed_event != nullptr && !catching) {
        SetConsoleCtrlHandler(on_control, TRUE);
        catching = true;
    }
}

void interrupt_release() {
    if (catching) {
        SetConsoleCtrlHandler(on_control, FALSE);
        catching = false;
    }
}

void interrupt_press() {
    if (catching) {
        press();
    }
}

// The event's handle value (handles fit in 32 bits); -1 when not catching.
int interrupt_fd() {
    return catching ? static_cast<int>(HandleToLong(pressed_event)) : -1;
}

bool interrupt_take() {
    // Only a press costs a call: the flag is read first.
    if (!catching || !pressed.load()) {
        return false;
    }
    ResetEvent(pressed_event);
    return pressed.exchange(false);
}
