/*
 * Keeps the one front end that the core talks to, and supplies a quiet one until another is
 * installed. The installed pointer is never null, so callers of frontend() need no test. The front
 * end is not owned here and must outlive its use.
 */
#include "frontend.h"

#include <cstdio>
#include <cstdlib>

#include "port_wait.h"

namespace {

// The front end before any is installed: nothing to show, and waits that cost no CPU.
class QuietFrontend : public Frontend {
  public:
    void pump(std::int64_t wait_ms, int port_fd) override {
        if (wait_ms <= 0) {
            return;
        }
        wait_for_port(wait_ms, port_fd);
    }
    void log_line(std::string_view) override {}
    void cause_line(std::string_view) override {}
    void progress(std::string_view, std::string_view) override {}
    void window_title(std::string_view) override {}
    std::optional<std::string> ask_field_text() override { return std::nullopt; }
    void out_of_memory() override {
        std::fputs("Out of memory.To be terminated.\n", stderr);
        std::exit(EXIT_FAILURE);
    }
};

QuietFrontend quiet_frontend;
Frontend* installed = &quiet_frontend;

}  // namespace

void Frontend::sleep_through(std::int64_t micros) {
    constexpr std::int64_t MICROS_PER_MILLI = 1000;
    // For 2500 microseconds this pumps for 2 ms and sleeps the other 500; below 1000 the pump gets
    // 0 and does not block.
    pump(micros / MICROS_PER_MILLI, -1);
    if (const std::int64_t rest = micros % MICROS_PER_MILLI; rest > 0) {
        sleep_briefly(rest);
    }
}

void set_frontend(Frontend* frontend) {
    installed = frontend ? frontend : &quiet_frontend;
}

Frontend& frontend() {
    return *installed;
}
