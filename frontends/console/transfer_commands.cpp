#include "transfer_commands.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "console_frontend.h"
#include "line_options.h"
#include "settings/settings.h"

namespace fs = std::filesystem;

namespace {

struct SendOptions {
    LineOverrides line;
    std::vector<std::string> files;
    std::optional<std::string> fields;
    bool keep_going = false;
};

struct ReceiveOptions {
    LineOverrides line;
    std::string path = ".";
};

// A directory asks for the name the heading carries; anything else names the file to write.
std::string receive_target(const std::string& path) {
    std::error_code error;
    if (!fs::is_directory(path, error)) {
        return path;
    }
    std::string target = path;
    if (target.back() != '/') {
        target += '/';
    }
    return target + NAME_PLACEHOLDER;
}

// Each file in turn, with a transfer and a result line of its own. The first failure ends the
// command unless it is to keep going; either way it is the command's result.
ResultCode send_files(const SendOptions& options, ConsoleFrontend& console) {
    ResultCode first_failure = Er_NOERROR;
    for (const std::string& file : options.files) {
        const std::string title = fs::path(file).filename().string();
        const ResultCode result = send_command(file, title, options.fields, console);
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
    load_settings_with(line);
    ConsoleFrontend console;
    const std::string& device =
        settings.port_devices[static_cast<std::size_t>(settings.comm.port_index)];
    console.set_awaited("the terminal on " + device + " " + awaited);
    set_frontend(&console);
    const ResultCode result = command(console);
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
    send->callback([send_options, &status] {
        status = run_with_console(send_options->line, "to answer", [&](ConsoleFrontend& console) {
            return send_files(*send_options, console);
        });
    });

    auto receive_options = std::make_shared<ReceiveOptions>();
    CLI::App* receive = app.add_subcommand("receive", "Receive a file from the terminal");
    receive->add_option("PATH", receive_options->path,
                        "Directory to store the file under the name it arrives with, or the name "
                        "to store it as (default: the current directory)");
    add_line_options(*receive, receive_options->line);
    receive->callback([receive_options, &status] {
        status = run_with_console(
            receive_options->line, "to send a file", [&](ConsoleFrontend& console) {
                return receive_command(receive_target(receive_options->path), console);
            });
    });
}
