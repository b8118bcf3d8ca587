#include "frontend.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// The front end before any is installed: nothing to show, and waits that cost no CPU.
class QuietFrontend : public Frontend {
  public:
    void pump(std::int64_t wait_ms, int port_fd) override {
        if (wait_ms <= 0) {
            return;
        }
        // poll() with no descriptor is a plain sleep; either way a signal (Ctrl-C) ends it early.
        pollfd port_readable{port_fd, POLLIN, 0};
        const nfds_t count = port_fd == -1 ? 0 : 1;
        poll(&port_readable, count, static_cast<int>(std::min<std::int64_t>(wait_ms, INT_MAX)));
    }
    void log_line(std::string_view) override {}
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

void set_frontend(Frontend* frontend) {
    installed = frontend ? frontend : &quiet_frontend;
}

Frontend& frontend() {
    return *installed;
}
