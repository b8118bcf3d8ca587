#include <iostream>

#include "terminal/line_faults.h"
#include "terminal/run_loop.h"
#include "terminal/send_file.h"
#include "terminal/serial_line.h"
#include "terminal/stop_on_signals.h"
#include "terminal/terminal_options.h"

namespace {

constexpr int TIMEOUTS_BEFORE_GIVING_UP = 10;

// Sets up the role; false (with the reason printed) when it cannot run.
bool set_up_role(const TerminalOptions& options) {
    if (options.receive) {
        receiver_configure({options.format, TIMEOUTS_BEFORE_GIVING_UP * options.timeout_ms,
                            options.dir, options.receive_faults});
        return true;
    }
    std::vector<SendFile> files(options.files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const std::string wrong =
                load_send_file(options.files[i], options.fields, options.binary, files[i]);
            !wrong.empty()) {
            usage_error("ostrel-terminal",
                        {options.files[i], wrong, "see ostrel-terminal send --help"});
            return false;
        }
    }
    sender_configure({options.format, options.timeout_ms, options.baud, options.send_faults},
                     std::move(files));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    TerminalOptions options;
    if (const int status = parse_command_line(argc, argv, options); status >= 0) {
        return status;
    }
    if (!set_up_role(options)) {
        return EXIT_USAGE;
    }
    LineEnd line;
    std::string error;
    const bool opened = options.pty ? open_pty_line(line, error)
                                    : open_device_line(options.device, options.baud, line, error);
    if (!opened) {
        return usage_error("ostrel-terminal", {"", error, "see ostrel-terminal --help"});
    }
    if (options.pty) {
        std::cout << line.slave_path << std::endl;
    }
    line_faults_setup(options.delay_ms, options.flip_rate, options.seed);
    stop_on_signals();
    const bool normal = run_transfers(line, options.receive ? receive_role : send_role,
                                      options.count, options.quiet);
    close_line(line);
    return normal ? 0 : 1;
}
