#include <iostream>

#include "terminal/line_faults.h"
#include "terminal/listen_line.h"
#include "terminal/offer_role.h"
#include "terminal/run_loop.h"
#include "terminal/send_file.h"
#include "terminal/serial_line.h"
#include "terminal/stop_on_signals.h"
#include "terminal/terminal_options.h"

namespace {

constexpr const char* PROGRAM = "ostrel-terminal";
constexpr int TIMEOUTS_BEFORE_GIVING_UP = 10;

// The files to send loaded and the sender set up with them; false (with the reason told) when
// one cannot be sent.
bool set_up_sender(const TerminalOptions& options, const std::vector<std::string>& paths,
                   const char* role) {
    std::vector<SendFile> files(paths.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const std::string wrong =
                load_send_file(paths[i], options.fields, options.binary, files[i]);
            !wrong.empty()) {
            usage_error(PROGRAM,
                        {paths[i], wrong, "see ostrel-terminal " + std::string(role) + " --help"});
            return false;
        }
    }
    sender_configure({options.format, options.timeout_ms, options.baud, options.send_faults},
                     std::move(files));
    return true;
}

// Sets up the role; nullptr (with the reason told) when it cannot run.
const Role* set_up_role(const TerminalOptions& options) {
    if (!options.receive) {
        return set_up_sender(options, options.files, "send") ? &send_role : nullptr;
    }
    receiver_configure({options.format, TIMEOUTS_BEFORE_GIVING_UP * options.timeout_ms, options.dir,
                        options.receive_faults});
    if (options.offer.empty()) {
        return &receive_role;
    }
    offer_configure(options.offer_after_ms);
    return set_up_sender(options, {options.offer}, "receive") ? &offer_role : nullptr;
}

int serve(const TerminalOptions& options, const Role& role) {
    Cause refused;
    const std::optional<ListenAddress> address = read_listen_address(options.listen, refused);
    Listener listener;
    std::string error;
    if (!address || !open_listener(*address, listener, error)) {
        return usage_error(PROGRAM, address ? Cause{"", error, "give another port"} : refused);
    }
    std::cout << listener_url(*address, listener) << std::endl;
    stop_on_signals();
    const bool normal = serve_transfers(listener, role, options.count, options.quiet);
    close_listener(listener);
    return normal ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    TerminalOptions options;
    if (const int status = parse_command_line(argc, argv, options); status >= 0) {
        return status;
    }
    const Role* role = set_up_role(options);
    if (role == nullptr) {
        return EXIT_USAGE;
    }
    line_faults_setup(options.delay_ms, options.flip_rate, options.seed);
    if (!options.listen.empty()) {
        return serve(options, *role);
    }
    LineEnd line;
    std::string error;
    const bool opened = options.pty ? open_pty_line(line, error)
                                    : open_device_line(options.device, options.baud, line, error);
    if (!opened) {
        return usage_error(PROGRAM, {"", error, "see ostrel-terminal --help"});
    }
    if (options.pty) {
        std::cout << line.slave_path << std::endl;
    }
    stop_on_signals();
    const bool normal = run_transfers(line, *role, options.count, options.quiet);
    close_line(line);
    return normal ? 0 : 1;
}
