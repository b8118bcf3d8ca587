#include "frontend.h"

#include <cstdio>
#include <cstdlib>

#include "port_wait.h"

namespace {

class QuietFrontend : public Frontend {
  public:
    StopReason pump(std::int64_t wait_ms, int port_fd) override {
        if (wait_ms > 0) {
            wait_for_port(wait_ms, port_fd);
        }
        return StopReason::none;
    }
    void log_line(std::string_view) override {}
    void cause_line(std::string_view) override {}
    void progress(std::string_view, std::string_view) override {}
    void window_title(std::string_view) override {}
    std::optional<std::string> ask_field_text(const FieldQuestion&, Causes&) override {
        return std::nullopt;
    }
    void out_of_memory() override {
        std::fputs("Out of memory.To be terminated.\n", stderr);
        std::exit(EXIT_FAILURE);
    }
};

}  // namespace

StopReason Frontend::sleep_through(std::int64_t micros) {
    constexpr std::int64_t MICROS_PER_MILLI = 1000;
    const StopReason stop = pump(micros / MICROS_PER_MILLI, -1);
    if (const std::int64_t rest = micros % MICROS_PER_MILLI; rest > 0) {
        sleep_briefly(rest);
    }
    return stop;
}

Frontend& quiet_frontend() {
    static QuietFrontend quiet;
    return quiet;
}
