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

Rect get_window_rect(Window window) {
    RECT frame{};
    GetWindowRect(hwnd_of(window), &frame);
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

void set_window_text(Window window, std::string_view text) {
    SetWindowTextA(hwnd_of(window), std::string(text).c_str());
}

void destroy_window(Window window) {
    DestroyWindow(hwnd_of(window));
}

void post_quit_message(int exit_code) {
    PostQuitMessage(exit_code);
}
