#include "transfer_commands.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/loop_metrics.h"
#include "app/receive_loop.h"
#include "app/results.h"
#include "app/transfer_options.h"
#include "command_words.h"
#include "console_frontend.h"
#include "line_options.h"
#include "receive_arguments.h"
#include "service_notify.h"
#include "unattended_options.h"

namespace fs = std::filesystem;

namespace {

// The parser writes straight into these members, so the object must outlive the parse. One fields
// list serves all the files of the command; left empty, it leaves the lengths to their .FLD.
struct SendOptions {
    LineOverrides line;
    TransferExtras extras;
    std::vector<std::string> files;
    std::optional<std::string> fields;
    bool keep_going = false;
};

// A one-shot transfer's record, reported and followed.
ResultCode finish(TransferRecord record, const TransferOptions& options, ConsoleFrontend& console) {
    report_result(record, console);
    StopRequest stop;
    follow_transfer(options.after, record, console, stop);
    return record.result;
}

// Each file in turn, with a transfer and a result line of its own. The first failure ends the
// command unless it is to keep going; either way it is the command's result.
ResultCode send_files(const SendOptions& send, TransferOptions options, ConsoleFrontend& console) {
    ResultCode first_failure = Er_NOERROR;
    for (const std::string& file : send.files) {
        // The port opens for each file, and tells its notice for the first.
        if (&file != &send.files.front()) {
            options.line.settings_notices = false;
        }
        const std::string title = fs::path(file).filename().string();
        const ResultCode result =
            finish(send_command(options, file, title, send.fields, console), options, console);
        if (result != Er_NOERROR && first_failure == Er_NOERROR) {
            first_failure = result;
        }
        if (result != Er_NOERROR && !send.keep_going) {
            break;
        }
    }
    return first_failure;
}

// The loop, with the service manager told how it does and the metrics kept where asked.
ResultCode run_loop(const std::optional<std::string>& metrics_path, TransferOptions& options,
                    const std::string& target, ConsoleFrontend& console) {
    ServiceNotifier notifier;
    console.set_notifier(&notifier);
    LoopWatchers watchers;
    watchers.add(notifier);
    std::optional<MetricsFile> metrics;
    if (metrics_path) {
        watchers.add(metrics.emplace(*metrics_path, console));
    }
    options.loop_watcher = &watchers;
    const ResultCode ended = receive_loop(options, target, console);
    console.set_notifier(nullptr);
    return ended;
}

// awaited: what the terminal is waited for, after its port ("to answer").
int run_with_console(const char* awaited, TransferOptions& options, const auto& command) {
    ConsoleFrontend console;
    console.set_awaited("the terminal on " + options.line.chosen_device() + " " + awaited);
    options.frontend = &console;
    return command(console);
}

}  // namespace

void add_transfer_commands(CLI::App& app, int& status) {
    auto send_options = std::make_shared<SendOptions>();
    CLI::App* send = app.add_subcommand("send", "Send files to the terminal, one after another");
    send->add_option("FILE", send_options->files, "The data or program files to send, in order")
        ->required();
    send->add_option("--fields", send_options->fields,
                     "Field lengths of the data files, such as 10,5,20 (instead of their .FLD)")
        ->type_name("LIST");
    send->add_flag("--keep-going", send_options->keep_going,
                   "Go on with the next file after a failed one (the exit status is still the "
                   "first failure's)");
    add_line_options(*send, send_options->line);
    add_transfer_extras(*send, send_options->extras);
    send->callback([send_options, &status] {
        TransferOptions options;
        if (!apply_transfer_extras(send_options->extras, options)) {
            status = EXIT_USAGE;
            return;
        }
        take_line_settings(send_options->line, options);
        status = run_with_console("to answer", options, [&](ConsoleFrontend& console) {
            return send_files(*send_options, options, console);
        });
    });

    auto receive_options = std::make_shared<ReceiveOptions>();
    CLI::App* receive = app.add_subcommand("receive", "Receive files from the terminal");
    add_receive_options(*receive, *receive_options,
                        "Directory to store the file under the name it arrives with, or the name "
                        "to store it as (default: the current directory)",
                        true);
    receive->callback([receive_options, &status] {
        TransferOptions options;
        if (!apply_receive_options(*receive_options, options)) {
            status = EXIT_USAGE;
            return;
        }
        status = run_with_console("to send a file", options, [&](ConsoleFrontend& console) {
            const std::string target = receive_target(receive_options->path);
            if (receive_options->loop) {
                return run_loop(receive_options->receive_extras.metrics, options, target, console);
            }
            // A stop while the program after the receive runs is passed on to it.
            console.hold_stops();
            const ResultCode result =
                finish(receive_command(options, target, console), options, console);
            console.let_stops_go();
            return result;
        });
    });
}
