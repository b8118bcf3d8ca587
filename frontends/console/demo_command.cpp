#include "demo_command.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <vector>

#include "app/commands.h"
#include "app/results.h"
#include "app/terminal_process.h"
#include "app/transfer_options.h"
#include "console_frontend.h"
#include "demo_files.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void show_file(const fs::path& path) {
    std::cout << "\n--- " << path.filename().string() << " ---\n";
    std::string text = read_file(path);
    std::erase(text, '\r');
    std::cout << text;
}

void show_terminal(TerminalProcess& terminal) {
    std::string output = terminal.finish();
    std::cout << "\nThe terminal saw:\n";
    for (std::size_t start = 0; start < output.size();) {
        const std::size_t end = output.find('\n', start);
        std::cout << "  | " << output.substr(start, end - start) << '\n';
        start = end == std::string::npos ? output.size() : end + 1;
    }
}

int run_demo() {
    std::string pattern = (fs::temp_directory_path() / "ostrel-demo-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "ostrel demo: cannot create a working folder\n";
        return Er_PATH;
    }
    const fs::path work = pattern;
    const fs::path pc = work / "pc";
    const fs::path terminal_dir = work / "terminal";
    const fs::path received = work / "received";
    fs::create_directories(pc);
    fs::create_directories(terminal_dir);
    fs::create_directories(received);
    write_demo_files(pc.string());

    // The built-in settings, whatever the user's file says: the demo terminal speaks them.
    ConsoleFrontend console;
    TransferOptions options;
    take_settings(options, ProgramSettings{});
    options.frontend = &console;
    int worst = Er_NOERROR;
    auto note = [&worst, &console](const TransferRecord& record) {
        report_result(record, console);
        if (record.result != Er_NOERROR && worst == Er_NOERROR) {
            worst = record.result;
        }
    };

    {
        TerminalProcess terminal;
        if (!terminal.start({"--count", "2", "receive", "--dir", terminal_dir.string()})) {
            std::cerr << "ostrel demo: cannot start ostrel-terminal\n";
            return Er_PORT;
        }
        options.line.port_devices[0] = terminal.device();
        std::cout << "Sending STOCK.DAT (fields from STOCK.FLD) and DEMO.PD3 to the simulated "
                     "terminal on "
                  << terminal.device() << "\n";
        note(
            send_command(options, (pc / "STOCK.DAT").string(), "STOCK.DAT", std::nullopt, console));
        note(send_command(options, (pc / "DEMO.PD3").string(), "DEMO.PD3", std::nullopt, console));
        show_terminal(terminal);
    }
    {
        TerminalProcess terminal;
        if (!terminal.start(
                {"send", (terminal_dir / "STOCK.DAT").string(), "--fields", "6,20,5"})) {
            std::cerr << "ostrel demo: cannot start ostrel-terminal\n";
            return Er_PORT;
        }
        options.line.port_devices[0] = terminal.device();
        std::cout << "\nReceiving STOCK.DAT back from the terminal into a fresh folder\n";
        note(receive_command(options, (received / NAME_PLACEHOLDER).string(), console));
        show_terminal(terminal);
    }

    std::vector<fs::path> stored;
    for (const auto& entry : fs::directory_iterator(received)) {
        stored.push_back(entry.path());
    }
    std::sort(stored.begin(), stored.end());
    for (const fs::path& path : stored) {
        show_file(path);
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return worst;
}

}  // namespace

void add_demo_command(CLI::App& app, int& status) {
    CLI::App* demo = app.add_subcommand(
        "demo", "Send and receive files with the simulated terminal (no hardware needed)");
    demo->callback([&status] { status = run_demo(); });
}
