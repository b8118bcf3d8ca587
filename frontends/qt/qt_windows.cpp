/*
 * Keeps the map from handles to widgets and procedures, through which messages and painting reach
 * a window. An entry lasts from registration to unregistration, yet counts as gone as soon as Qt
 * has deleted its widget.
 */
#include "qt_windows.h"

#include <QPainter>
#include <map>

namespace {

std::map<Window, QtWindow> windows;
std::uint32_t last_handle = 0;

}  // namespace

Window register_window(QWidget* widget, QWidget* client, WindowProc procedure) {
    // Counting up first makes 1 the first handle. An erased number does not come back until the
    // 32-bit counter wraps, so a stale handle finds nothing.
    const Window window{++last_handle};
    windows[window] = QtWindow{widget, client, procedure, nullptr};
    return window;
}

void unregister_window(Window window) {
    windows.erase(window);
}

QtWindow* find_window(Window window) {
    const auto found = windows.find(window);
    return found == windows.end() || found->second.widget.isNull() ? nullptr : &found->second;
}

Window handle_of(const QWidget* widget) {
    for (const auto& [window, entry] : windows) {
        if (entry.widget == widget) {
            return window;
        }
    }
    return NO_WINDOW;
}

ProcResult call_procedure(Window window, Message message, WParam wparam, LParam lparam) {
    const QtWindow* entry = find_window(window);
    return entry ? entry->procedure(window, message, wparam, lparam) : 0;
}

void paint_through_procedure(Window window, QWidget* client) {
    QtWindow* entry = find_window(window);
    if (entry == nullptr) {
        return;
    }
    QPainter painter(client);
    // The text colour of the surface: the log's on the window colour, a dialog's on its face.
    painter.setPen(client->palette().color(client->foregroundRole()));
    entry->painter = &painter;
    entry->procedure(window, WM_PAINT, 0, 0);
    // The procedure may have destroyed the window while painting.
    if (QtWindow* still = find_window(window)) {
        // Looked up anew because erasing the entry leaves the old pointer dangling; the painter
        // itself ends with this function.
        still->painter = nullptr;
    }
}
