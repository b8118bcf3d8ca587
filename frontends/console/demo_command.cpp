#include "demo_command.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "app/commands.h"
#include "app/demo_files.h"
#include "app/demo_folder.h"
#include "app/results.h"
#include "app/terminal_process.h"
#include "app/transfer_options.h"
#include "console_frontend.h"

namespace fs = std::filesystem;

namespace {

// Each transfer's own lines, as they would come, and the worst result.
struct DemoRun {
    ConsoleFrontend console;
    TransferOptions options;
    ResultCode worst = Er_NOERROR;

    void note(const TransferRecord& record) {
        report_result(record, console);
        if (record.result != Er_NOERROR && worst == Er_NOERROR) {
            worst = record.result;
        }
    }
};

// The file's lines, indented below the line that names it; CR LF shown as the line end it is.
void show_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::cout << path.filename().string() << ":\n";
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::cout << "  " << line << '\n';
        start = end + 1;
    }
}

bool start_terminal(TerminalProcess& terminal, const std::vector<std::string>& arguments,
                    DemoRun& run) {
    if (!terminal.start(arguments)) {
        run.console.cause_line(cause_text(
            {"ostrel-terminal", "cannot be started",
             "install the package ostrel-terminal, which holds the simulated terminal"}));
        return false;
    }
    run.options.line.port_devices[0] = terminal.device();
    return true;
}

int run_demo() {
    DemoRun run;
    DemoFolder work;
    if (!work.make("ostrel-demo-")) {
        run.console.cause_line(cause_text(
            {fs::temp_directory_path().string(), "no folder can be made there", "set TMPDIR"}));
        return Er_PATH;
    }
    const fs::path pc = work.path() / "pc";
    const fs::path terminal_dir = work.path() / "terminal";
    const fs::path received = work.path() / "received";
    fs::create_directories(pc);
    fs::create_directories(terminal_dir);
    fs::create_directories(received);
    write_demo_files(pc.string());

    // The built-in settings, whatever the user's file says: the demo terminal speaks them. Its
    // line is the demo's own, whose settings no one needs to be told of.
    take_settings(run.options, ProgramSettings{});
    run.options.frontend = &run.console;
    run.options.line.settings_notices = false;
    {
        TerminalProcess terminal;
        if (!start_terminal(terminal,
                            {"--quiet", "--count", "2", "receive", "--dir", terminal_dir.string()},
                            run)) {
            return Er_PORT;
        }
        std::cout << "The simulated terminal is on " << terminal.device()
                  << ".\nSending it STOCK.DAT (fields 6 20 5, from STOCK.FLD) and DEMO.PD3:\n";
        run.note(send_command(run.options, (pc / "STOCK.DAT").string(), "STOCK.DAT", std::nullopt,
                              run.console));
        run.note(send_command(run.options, (pc / "DEMO.PD3").string(), "DEMO.PD3", std::nullopt,
                              run.console));
        terminal.finish();
    }
    {
        TerminalProcess terminal;
        if (!start_terminal(
                terminal,
                {"--quiet", "send", (terminal_dir / "STOCK.DAT").string(), "--fields", "6,20,5"},
                run)) {
            return Er_PORT;
        }
        std::cout << "Receiving STOCK.DAT back into an empty folder:\n";
        run.note(receive_command(run.options, (received / NAME_PLACEHOLDER).string(), run.console));
        terminal.finish();
    }
    for (const char* name : {"STOCK.DAT", "STOCK.FLD"}) {
        if (fs::exists(received / name)) {
            show_file(received / name);
        }
    }
    std::cout << "With a terminal on a serial port: ostrel send --port /dev/ttyUSB0 FILE "
                 "(ostrel help tells more)\n";
    return run.worst;
}

}  // namespace

void add_demo_command(CLI::App& app, int& status) {
    CLI::App* demo = app.add_subcommand(
        "demo", "Send and receive files with the simulated terminal (no hardware needed)");
    demo->callback([&status] { status = run_demo(); });
}
