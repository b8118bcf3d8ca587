#include "console_frontend.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "base/cause.h"
#include "base/transfer_progress.h"
#include "console_wait.h"
#include "files/transfer_files.h"
#include "interrupt.h"

ConsoleFrontend::ConsoleFrontend() : show_meter_(isatty(STDERR_FILENO) != 0) {}

ConsoleFrontend::~ConsoleFrontend() {
    interrupt_release();
}

void ConsoleFrontend::pump(std::int64_t wait_ms, int port_fd) {
    wait_for_port_or_interrupt(wait_ms, port_fd);
    if (interrupt_take()) {
        abort_pressed();
    }
}

void ConsoleFrontend::log_line(std::string_view text) {
    finish_progress_line();
    std::cout << text << '\n' << std::flush;
}

void ConsoleFrontend::cause_line(std::string_view text) {
    finish_progress_line();
    std::cerr << "ostrel: " << text << '\n' << std::flush;
}

void ConsoleFrontend::progress(std::string_view, std::string_view text) {
    if (!show_meter_) {
        return;
    }
    unsigned count = 0;
    long total = 0;
    const std::string counter(text);
    if (std::sscanf(counter.c_str(), "%u / %ld", &count, &total) != 2) {
        return;
    }
    if (!meter_line_open_) {
        meter_.start(ProgressMeter::Clock::now());
    }
    std::cerr << '\r'
              << meter_.line(count, static_cast<std::int32_t>(total), ProgressMeter::Clock::now())
              << "\x1b[K" << std::flush;
    meter_line_open_ = true;
}

std::optional<std::string> ConsoleFrontend::ask_field_text() {
    if (isatty(STDIN_FILENO) == 0) {
        note_cause(transfer.given_path, "no field lengths for this data file",
                   "give them with --fields (for example --fields 10,5,20), or put " +
                       transfer.paths.fname + FLD_EXT + " beside it");
        return std::nullopt;
    }
    std::cerr << "Field Length: " << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) {
        std::cerr << '\n';
        return std::nullopt;
    }
    return line;
}

void ConsoleFrontend::out_of_memory() {
    finish_progress_line();
    std::cerr << "Out of memory.To be terminated.\n";
    std::exit(Er_NOMEMORY);
}

void ConsoleFrontend::begin_transfer() {
    interrupt_catch();
}

void ConsoleFrontend::end_transfer() {
    interrupt_release();
    finish_progress_line();
}

void ConsoleFrontend::finish_progress_line() {
    if (meter_line_open_) {
        std::cerr << '\n';
        meter_line_open_ = false;
    }
}
