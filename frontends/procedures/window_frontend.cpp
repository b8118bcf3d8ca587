#include "window_frontend.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "desktop.h"
#include "dialogs.h"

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

StopReason WindowFrontend::pump(std::int64_t wait_ms, int port_fd) {
    const Millis now = desktop.clock->now();
    // While texts keep coming the loops look out at each of them, thousands of times a second on
    // a fast line: the window's events are served once a frame, more often than anyone clicks
    // or sees. A wait always serves them.
    if (wait_ms <= 0 && now - events_served_at_ < FRAME_MS) {
        return StopReason::none;
    }
    if (counter_owed_) {
        const Millis frame_left = counter_painted_at_ + FRAME_MS - now;
        if (frame_left <= 0) {
            repaint_counter();
        } else if (wait_ms > frame_left) {
            wait_ms = frame_left;
        }
    }
    dispatch_messages(wait_ms, port_fd);
    events_served_at_ = desktop.clock->now();
    return std::exchange(abort_pressed_, false) ? StopReason::abort : StopReason::none;
}

void WindowFrontend::log_line(std::string_view text) {
    WindowLogCanvas canvas(desktop.main_window);
    log_add_line(canvas, text);
}

void WindowFrontend::cause_line(std::string_view text) {
    // Standard error too: a failure at start comes before the window, one at exit after it.
    std::fprintf(stderr, "ostrel: %.*s\n", static_cast<int>(text.size()), text.data());
    note_line(text);
}

void WindowFrontend::note_line(std::string_view text) {
    WindowLogCanvas canvas(desktop.main_window);
    log_add_entry(canvas, text,
                  log_line_fits(desktop.main_window, get_client_rect(desktop.main_window).right));
}

LineFits log_line_fits(Window window, int width) {
    return [window, width](std::string_view line) {
        // Before the window has a size, the lines are as long as a slot takes.
        return width <= 0 || text_width(window, line) <= width;
    };
}

void WindowFrontend::progress(std::string_view, std::string_view text) {
    counter_text_ = text;
    if (desktop.abort_dialog == NO_WINDOW) {
        return;
    }
    if (desktop.clock->now() - counter_painted_at_ >= FRAME_MS) {
        repaint_counter();
    } else {
        counter_owed_ = true;
    }
}

void WindowFrontend::repaint_counter() {
    // The dialog draws the counter text when it paints; the old counter goes with the erasing.
    invalidate_rect(desktop.abort_dialog, &counter_rect_, true);
    counter_painted_at_ = desktop.clock->now();
    counter_owed_ = false;
}

void WindowFrontend::window_title(std::string_view text) {
    set_window_text(desktop.main_window, text);
}

std::optional<std::string> WindowFrontend::ask_field_text(const FieldQuestion&, Causes&) {
    if (dialog_box(FIELD_TEMPLATE, desktop.main_window, FLDINPUT) == 0) {
        return std::nullopt;
    }
    return std::string(desktop.field_text);
}

void WindowFrontend::out_of_memory() {
    message_box(desktop.main_window, OUT_OF_MEMORY_TEXT, PRODUCT_NAME, MB_ICONSTOP | MB_OK);
    log_free();
    // Destroying the window without WM_CLOSE ends the program without saving the settings.
    destroy_window(desktop.main_window);
}

void WindowFrontend::begin_transfer() {
    abort_pressed_ = false;
    counter_text_.clear();
    counter_painted_at_ = desktop.clock->now() - FRAME_MS;
    events_served_at_ = counter_painted_at_;
    counter_owed_ = false;
    enable_window(desktop.main_window, false);
    desktop.abort_dialog = create_dialog(ABORT_TEMPLATE, desktop.main_window, ABORT);
    // The counter is one line at the top of progress_rect: repainting that strip alone spares
    // the rest of the dialog, its button among it, at every record.
    counter_rect_ = progress_rect;
    if (desktop.abort_dialog != NO_WINDOW) {
        const int line = get_text_metrics(desktop.abort_dialog).height;
        counter_rect_.bottom = std::min(progress_rect.bottom, progress_rect.top + line);
    }
}

void WindowFrontend::end_transfer() {
    end_port_waits();
    abort_pressed_ = false;
    counter_owed_ = false;
    enable_window(desktop.main_window, true);
    destroy_window(desktop.abort_dialog);
    desktop.abort_dialog = NO_WINDOW;
}
