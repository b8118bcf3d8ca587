#pragma once

#include <optional>
#include <string>

#include "app/commands.h"
#include "base/frontend.h"
#include "service_events.h"

// The front end of the loop of an SCM service, which has no console: each transfer's result line
// and the cause lines after it go to the event log as one event, told when the loop waits again;
// a cause line of no transfer is an event of its own; trace lines and the counter go nowhere.
// The waits sleep as a console's do, and the service control manager's stop ends them as Ctrl-C
// ends a console's (interrupt.h).
class ServiceFrontend : public Frontend, public TransferView {
  public:
    ServiceFrontend(EventLog& events, std::string name, std::string port)
        : events_(events), name_(std::move(name)), port_(std::move(port)) {}
    ~ServiceFrontend() override { flush(); }

    StopReason pump(std::int64_t wait_ms, int port_fd) override;
    StopReason sleep_through(std::int64_t micros) override;
    void log_line(std::string_view text) override;
    void cause_line(std::string_view text) override;
    void progress(std::string_view, std::string_view) override {}
    void window_title(std::string_view) override {}
    std::optional<std::string> ask_field_text(const FieldQuestion& question,
                                              Causes& causes) override;
    void out_of_memory() override;

    void begin_transfer() override {}
    void end_transfer() override {}

    // The event of the last result, told now.
    void flush();
    // The loop ended by itself with `result`: its last result and causes, told as the reason
    // why the service ended.
    void tell_end(ResultCode result);

  private:
    EventLog& events_;
    std::string name_;
    std::string port_;
    std::optional<ServiceEvent> pending_;
    std::string text_;
};
