#pragma once

#include "app/commands.h"
#include "base/frontend.h"
#include "frontends/procedures/message_log.h"
#include "frontends/procedures/platform.h"
#include "serial/clock.h"

#include <string>

// The message log drawn on a window: lines with text_out, scrolling with scroll_window.
class WindowLogCanvas : public LogCanvas {
  public:
    explicit WindowLogCanvas(Window window) : window_(window) {}
    void scroll_up(int dy) override;
    void draw_line(int y, std::string_view text) override;
    void invalidate_all() override;

  private:
    Window window_;
};

// The core's front end in the desktop program, over the platform's services: the log in the
// main window, the counter in the Transmitting dialog, the Field Length dialog; and, as the
// transfer's view, the main window disabled while the Transmitting dialog is up.
class WindowFrontend : public Frontend, public TransferView {
  public:
    StopReason pump(std::int64_t wait_ms, int port_fd) override;
    void log_line(std::string_view text) override;
    // Over as many lines of the log as it needs, below the result line, and on standard error.
    void cause_line(std::string_view text) override;
    // A line of the program's own, over as many lines of the log as its width needs.
    void note_line(std::string_view text);
    std::string_view port_list() const override { return "Options > Ports"; }
    void progress(std::string_view previous, std::string_view text) override;
    void window_title(std::string_view text) override;
    std::optional<std::string> ask_field_text(const FieldQuestion& question,
                                              Causes& causes) override;
    void out_of_memory() override;

    void begin_transfer() override;
    void end_transfer() override;

    // The Transmitting dialog's Abort: the next pump asks the transfer to stop.
    void press_abort() { abort_pressed_ = true; }
    // The counter last shown, which the dialog paints.
    const std::string& counter_text() const { return counter_text_; }

  private:
    void repaint_counter();

    bool abort_pressed_ = false;
    std::string counter_text_;

    // The counter is repainted at most once a frame: a fast line counts records far quicker than
    // any screen shows them. A count that came sooner is painted when its frame is due.
    Millis counter_painted_at_ = 0;
    bool counter_owed_ = false;
    Rect counter_rect_;
    Millis events_served_at_ = 0;  // when the last pump served the window's events
};
extern WindowFrontend window_frontend;

// Whether a line fits a client area of that width, in the font the window draws the log in.
LineFits log_line_fits(Window window, int width);

inline constexpr const char* OUT_OF_MEMORY_TEXT = "Out of memory.To be terminated.";
