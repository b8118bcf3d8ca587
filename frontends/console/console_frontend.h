#pragma once

#include <chrono>
#include <string>

#include "app/commands.h"
#include "base/frontend.h"
#include "progress_meter.h"

// The command line's front end: log lines to standard output in full, the counter on standard
// error when it is a terminal, Ctrl-C as the Abort button, and waits that sleep in poll().
class ConsoleFrontend : public Frontend, public TransferView {
  public:
    ConsoleFrontend();
    ~ConsoleFrontend() override;

    void pump(std::int64_t wait_ms, int port_fd) override;
    void log_line(std::string_view text) override;
    void cause_line(std::string_view text) override;
    std::string_view port_list() const override { return "ostrel ports"; }
    void progress(std::string_view previous, std::string_view text) override;
    void window_title(std::string_view) override {}
    std::optional<std::string> ask_field_text() override;
    void out_of_memory() override;

    void begin_transfer() override;
    void end_transfer() override;

  private:
    void finish_progress_line();

    bool show_meter_;
    ProgressMeter meter_;
    bool meter_line_open_ = false;
};
