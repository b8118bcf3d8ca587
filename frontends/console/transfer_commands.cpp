/*
 * Takes the send and receive commands from parsed options to an exit status. Each callback first
 * turns the extra options into an AfterTransfer, so a refused one ends in a usage error before
 * settings are loaded or a transfer starts. Then run_with_console loads the settings, registers a
 * console as the frontend and runs the command. A transfer made here is framed by begin_record
 * before it and follow_transfer after it. The option structs are shared with the callbacks because
 * the parser fills them after registration has returned.
 */
#include "transfer_commands.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/after_transfer.h"
#include "app/commands.h"
#include "app/receive_loop.h"
#include "command_words.h"
#include "console_frontend.h"
#include "line_options.h"
#include "settings/settings.h"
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

// The default path is a directory, so without PATH a file is stored in the current one under the
// name it arrives with.
struct ReceiveOptions {
    LineOverrides line;
    TransferExtras extras;
    ReceiveExtras receive_extras;
    std::string path = ".";
    bool loop = false;
};

// A directory asks for the name the heading carries; anything else names the file to write.
std::string receive_target(const std::string& path) {
    std::error_code error;
    // A path that does not exist, or cannot be examined, is no directory here and is used as the
    // file name.
    if (!fs::is_directory(path, error)) {
        return path;
    }
    std::string target = path;
    // An empty path has already been returned above, so back() has a character to read. "in" and
    // "in/" both give "in/" before the placeholder is added.
    if (target.back() != '/') {
        target += '/';
    }
    return target + NAME_PLACEHOLDER;
}

// Each file in turn, with a transfer and a result line of its own. The first failure ends the
// command unless it is to keep going; either way it is the command's result.
ResultCode send_files(const SendOptions& options, const AfterTransfer& after,
                      ConsoleFrontend& console) {
    ResultCode first_failure = Er_NOERROR;
    for (const std::string& file : options.files) {
        const std::string title = fs::path(file).filename().string();
        TransferRecord record = begin_record("send");
        const ResultCode result = send_command(file, title, options.fields, console);
        // Runs after failures too, and before the loop may break, so the failed transfer is also
        // followed up.
        follow_transfer(after, record, result);
        // With three files of which the second fails, --keep-going still sends the third and
        // returns the second's result; without it the loop ends after the second. A later failure
        // does not replace the first.
        if (result != Er_NOERROR && first_failure == Er_NOERROR) {
            first_failure = result;
        }
        if (result != Er_NOERROR && !options.keep_going) {
            break;
        }
    }
    return first_failure;
}

// awaited: what the terminal is waited for, after its port ("to answer").
int run_with_console(const LineOverrides& line, const char* awaited, const auto& command) {
    // Must come first: the port and device read below are those left after the overrides. The text
    // then reads, for example, "the terminal on /dev/ttyUSB0 to answer".
    load_settings_with(line);
    ConsoleFrontend console;
    const std::string& device =
        settings.port_devices[static_cast<std::size_t>(settings.comm.port_index)];
    console.set_awaited("the terminal on " + device + " " + awaited);
    set_frontend(&console);
    const ResultCode result = command(console);
    // The console is local to this function, so the global pointer is cleared before it goes out
    // of scope.
    set_frontend(nullptr);
    return result;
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
        AfterTransfer after;
        if (!apply_transfer_extras(send_options->extras, after)) {
            status = EXIT_USAGE;
            return;
        }
        // Capturing by reference is enough because run_with_console calls the lambda before it
        // returns.
        status = run_with_console(send_options->line, "to answer", [&](ConsoleFrontend& console) {
            return send_files(*send_options, after, console);
        });
    });

    auto receive_options = std::make_shared<ReceiveOptions>();
    CLI::App* receive = app.add_subcommand("receive", "Receive files from the terminal");
    receive->add_option("PATH", receive_options->path,
                        "Directory to store the file under the name it arrives with, or the name "
                        "to store it as (default: the current directory)");
    receive->add_flag("--loop", receive_options->loop,
                      "Receive file after file, waiting for each terminal without a time limit, "
                      "until Ctrl-C, SIGTERM or SIGHUP");
    add_receive_extras(*receive, receive_options->receive_extras);
    add_transfer_extras(*receive, receive_options->extras);
    add_line_options(*receive, receive_options->line);
    receive->callback([receive_options, &status] {
        AfterTransfer after;
        // The second call is skipped when the first refuses its options; both add to the same
        // AfterTransfer.
        if (!apply_transfer_extras(receive_options->extras, after) ||
            !apply_receive_extras(receive_options->receive_extras, after)) {
            status = EXIT_USAGE;
            return;
        }
        status = run_with_console(
            receive_options->line, "to send a file", [&](ConsoleFrontend& console) {
                const std::string target = receive_target(receive_options->path);
                // The loop gets the AfterTransfer itself, so no record is begun here for it; only
                // a single receive makes its own.
                if (receive_options->loop) {
                    return receive_loop(target, console, after);
                }
                TransferRecord record = begin_record("receive");
                const ResultCode result = receive_command(target, console);
                follow_transfer(after, record, result);
                return result;
            });
    });
}
