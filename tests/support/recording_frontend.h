#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/frontend.h"
#include "memory_port.h"
#include "virtual_clock.h"

// The front end of the protocol tests: it records what the program shows, and when the program
// waits it moves the virtual clock to the deadline, or to the next arrival of the peer's bytes
// when the wait watches the port.
class RecordingFrontend : public Frontend {
  public:
    RecordingFrontend(VirtualClock& clock, MemoryPort* port) : clock_(clock), port_(port) {}

    std::vector<std::string> log;
    std::vector<std::string> causes;  // the cause lines of the reports, "WHAT: CAUSE; HINT"
    std::vector<std::string> progress_texts;
    std::vector<std::string> erased_progress_texts;  // the previous text of every progress call
    std::vector<std::string> titles;
    std::optional<std::string> field_text;  // the answer to ask_field_text (nullopt: Cancel)
    int field_questions = 0;
    int pumps = 0;
    int waits = 0;
    bool ran_out_of_memory = false;
    // Runs at every pump, before waiting (press Abort at the right moment, and so on).
    std::function<void(RecordingFrontend&)> on_pump;

    // The Abort button: the pump that runs now, or the next one, asks the transfer to stop.
    void press_abort() { asked_ = StopReason::abort; }
    // A stop signal (Ctrl-C, SIGTERM), as a console's pump tells it.
    void send_stop_signal() { asked_ = StopReason::signal; }

    StopReason pump(std::int64_t wait_ms, int port_fd) override;
    // The virtual clock counts whole milliseconds: what is below one passes no time.
    StopReason sleep_through(std::int64_t micros) override { return pump(micros / 1000, -1); }
    void log_line(std::string_view text) override { log.emplace_back(text); }
    void cause_line(std::string_view text) override { causes.emplace_back(text); }
    void progress(std::string_view previous, std::string_view text) override {
        erased_progress_texts.emplace_back(previous);
        progress_texts.emplace_back(text);
    }
    void window_title(std::string_view text) override { titles.emplace_back(text); }
    std::optional<std::string> ask_field_text(const FieldQuestion&, Causes&) override {
        ++field_questions;
        return field_text;
    }
    void out_of_memory() override { ran_out_of_memory = true; }

  private:
    void wait(std::int64_t wait_ms, int port_fd);

    VirtualClock& clock_;
    MemoryPort* port_;
    StopReason asked_ = StopReason::none;
};
