// The window calls of procedures/platform.h over USER.
#include <string>

#include "handles_win32.h"

ProcResult def_window_proc(Window window, Message message, WParam wparam, LParam lparam) {
    return DefWindowProcA(hwnd_of(window), message, wparam, lparam);
}

ProcResult send_message(Window window, Message message, WParam wparam, LParam lparam) {
    return SendMessageA(hwnd_of(window), message, wparam, lparam);
}

void move_window(Window window, int x, int y, int width, int height, bool repaint) {
    MoveWindow(hwnd_of(window), x, y, width, height, repaint ? TRUE : FALSE);
}

Rect get_placement_rect(Window window) {
    const HWND hwnd = hwnd_of(window);
    RECT frame{};
    if (IsIconic(hwnd) == FALSE) {
        GetWindowRect(hwnd, &frame);
        return {frame.left, frame.top, frame.right, frame.bottom};
    }
    // A minimized window stands near (-32000, -32000) with the size of its icon. Where it is
    // restored to is kept in workspace coordinates, which start at the corner of the monitor's
    // work area: a task bar at the top or the left moves that corner.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(hwnd, &placement);
    frame = placement.rcNormalPosition;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // The monitor of a minimized window is the one it was on before.
    if (GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor) != FALSE) {
        OffsetRect(&frame, monitor.rcWork.left - monitor.rcMonitor.left,
                   monitor.rcWork.top - monitor.rcMonitor.top);
    }
    return {frame.left, frame.top, frame.right, frame.bottom};
}

Rect get_client_rect(Window window) {
    RECT client{};
    GetClientRect(hwnd_of(window), &client);
    return {client.left, client.top, client.right, client.bottom};
}

void enable_window(Window window, bool enable) {
    EnableWindow(hwnd_of(window), enable ? TRUE : FALSE);
}

bool is_window_enabled(Window window) {
    return IsWindowEnabled(hwnd_of(window)) != FALSE;
}

void set_window_text(Window window, std::string_view text) {
    SetWindowTextA(hwnd_of(window), std::string(text).c_str());
}

void destroy_window(Window window) {
    DestroyWindow(hwnd_of(window));
}

void post_quit_message(int exit_code) {
    PostQuitMessage(exit_code);
}
