#include "window_frontend.h"

#include <algorithm>
#include <cstdio>

#include "desktop.h"
#include "dialogs.h"
#include "files/fld_reader.h"

WindowFrontend window_frontend;

void WindowLogCanvas::scroll_up(int dy) {
    scroll_window(window_, 0, -dy);
}

void WindowLogCanvas::draw_line(int y, std::string_view text) {
    text_out(window_, 0, y, text);
}

void WindowLogCanvas::invalidate_all() {
    invalidate_rect(window_, nullptr, true);
}

void WindowFrontend::pump(std::int64_t wait_ms, int port_fd) {
    dispatch_messages(wait_ms, port_fd);
}

void WindowFrontend::log_line(std::string_view text) {
    WindowLogCanvas canvas(desktop.main_window);
    log_add_line(canvas, text);
}

void WindowFrontend::cause_line(std::string_view text) {
    // Standard error too: a failure at start comes before the window, one at exit after it.
    std::fprintf(stderr, "ostrel: %.*s\n", static_cast<int>(text.size()), text.data());
    WindowLogCanvas canvas(desktop.main_window);
    for (const std::string& line : log_wrapped_lines(text)) {
        log_add_line(canvas, line);
    }
}

void WindowFrontend::progress(std::string_view, std::string_view) {
    // The dialog draws progress_text when it paints; the old counter goes with the erasing.
    if (desktop.abort_dialog != NO_WINDOW) {
        invalidate_rect(desktop.abort_dialog, &progress_rect, true);
    }
}

void WindowFrontend::window_title(std::string_view text) {
    set_window_text(desktop.main_window, text);
}

std::optional<std::string> WindowFrontend::ask_field_text() {
    if (dialog_box(FIELD_TEMPLATE, desktop.main_window, FLDINPUT) == 0) {
        return std::nullopt;
    }
    return std::string(fld_reader.field_text);
}

void WindowFrontend::out_of_memory() {
    message_box(desktop.main_window, OUT_OF_MEMORY_TEXT, PRODUCT_NAME, MB_ICONSTOP | MB_OK);
    log_free();
    // Destroying the window without WM_CLOSE ends the program without saving the settings.
    destroy_window(desktop.main_window);
}

void WindowFrontend::begin_transfer() {
    enable_window(desktop.main_window, false);
    desktop.abort_dialog = create_dialog(ABORT_TEMPLATE, desktop.main_window, ABORT);
}

void WindowFrontend::end_transfer() {
    enable_window(desktop.main_window, true);
    destroy_window(desktop.abort_dialog);
    desktop.abort_dialog = NO_WINDOW;
}
