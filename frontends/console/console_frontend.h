#pragma once

#include <chrono>
#include <string>

#include "app/commands.h"
#include "base/frontend.h"
#include "progress_meter.h"
#include "service_notify.h"

// The command line's front end: log lines to standard output in full, cause lines, the port's
// notices and the counter on standard error (the counter only when it is a terminal), Ctrl-C as
// the Abort button, and waits that sleep in poll().
class ConsoleFrontend : public Frontend, public TransferView {
  public:
    ConsoleFrontend();
    ~ConsoleFrontend() override;

    StopReason pump(std::int64_t wait_ms, int port_fd) override;
    // One call: poll takes microseconds, with Ctrl-C the only event to wake for.
    StopReason sleep_through(std::int64_t micros) override;
    void log_line(std::string_view text) override;
    void cause_line(std::string_view text) override;
    std::string_view port_list() const override { return "ostrel ports"; }
    void progress(std::string_view previous, std::string_view text) override;
    void window_title(std::string_view) override {}
    std::optional<std::string> ask_field_text(const FieldQuestion& question,
                                              Causes& causes) override;
    void out_of_memory() override;

    void begin_transfer() override;
    void end_transfer() override;

    // Ctrl-C, SIGTERM and SIGHUP stay caught from hold_stops to let_stops_go, across the
    // transfers in between: what comes after a transfer (the program run after a receive) is then
    // stopped through the stop request, as the transfer is, instead of this process ending.
    void hold_stops();
    void let_stops_go();

    // What the transfer waits for, told once on a terminal when a wait lasts ("the terminal on
    // /dev/ttyUSB0 to answer").
    void set_awaited(std::string awaited) { awaited_ = std::move(awaited); }
    // The service manager's watchdog hears from the waits; none: no one to tell.
    void set_notifier(ServiceNotifier* notifier) { notifier_ = notifier; }

  private:
    void finish_progress_line();
    // Waits as pump does, and tells what it waits for once a second has passed in silence.
    void wait_telling_of_silence(std::int64_t wait_ms, int port_fd);
    void tell_awaited();

    bool on_terminal_;    // standard error is a terminal: the meter and the waiting line
    bool erase_by_code_;  // the terminal knows the code that erases to the end of the line
    ProgressMeter meter_;
    bool meter_line_open_ = false;
    std::size_t meter_line_length_ = 0;
    std::string awaited_;
    bool transferring_ = false;  // the terminal is waited for only while a transfer runs
    int stops_held_ = 0;  // by transfers and hold_stops: the signals are caught while above 0
    bool awaited_told_ = false;
    ServiceNotifier* notifier_ = nullptr;
};
