#include "console_frontend.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "console_wait.h"
#include "interrupt.h"

namespace {

// A wait this long, with nothing from the terminal, is worth telling about.
constexpr std::int64_t TELL_AFTER_MS = 1000;
constexpr std::int64_t MICROS_PER_MILLI = 1000;

bool dumb_terminal() {
    const char* term = std::getenv("TERM");
    return term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
}

}  // namespace

ConsoleFrontend::ConsoleFrontend()
    : on_terminal_(isatty(STDERR_FILENO) != 0), erase_by_code_(!dumb_terminal()) {}

ConsoleFrontend::~ConsoleFrontend() {
    // Covers a transfer that was left without end_transfer; after a normal one this is a second
    // release.
    interrupt_release();
}

StopReason ConsoleFrontend::pump(std::int64_t wait_ms, int port_fd) {
    if (notifier_ != nullptr) {
        // A wait that lasts ends in time for the watchdog; its caller waits again.
        if (const std::int64_t due = notifier_->keep_alive_in_ms(); due >= 0 && wait_ms > due) {
            wait_ms = std::max<std::int64_t>(due, 1);
        }
    }
    // Ctrl-C sets a flag that the look below reads: a pump that may not wait needs no call.
    if (wait_ms > 0) {
        wait_telling_of_silence(wait_ms, port_fd);
    }
    if (notifier_ != nullptr) {
        notifier_->keep_alive();
    }
    return interrupt_take() ? StopReason::signal : StopReason::none;
}

StopReason ConsoleFrontend::sleep_through(std::int64_t micros) {
    wait_for_port_or_interrupt(micros, -1);
    return interrupt_take() ? StopReason::signal : StopReason::none;
}

void ConsoleFrontend::wait_telling_of_silence(std::int64_t wait_ms, int port_fd) {
    // A wait of 5000 ms becomes 1000 ms in silence, the line, then the remaining 4000 ms, so the
    // total stays the same. A single wait of 1000 ms or less tells nothing, however many follow
    // each other.
    if (on_terminal_ && transferring_ && !awaited_told_ && !awaited_.empty() &&
        wait_ms > TELL_AFTER_MS) {
        if (wait_for_port_or_interrupt(TELL_AFTER_MS * MICROS_PER_MILLI, port_fd)) {
            return;
        }
        tell_awaited();
        wait_ms -= TELL_AFTER_MS;
    }
    wait_for_port_or_interrupt(wait_ms * MICROS_PER_MILLI, port_fd);
}

void ConsoleFrontend::tell_awaited() {
    finish_progress_line();
    std::cerr << "ostrel: waiting for " << awaited_ << " (Ctrl-C to stop)\n" << std::flush;
    // Only begin_transfer clears this, so the line appears at most once in a transfer.
    awaited_told_ = true;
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
    if (!on_terminal_) {
        return;
    }
    unsigned count = 0;
    long total = 0;
    // sscanf needs a closing NUL, which a string_view does not promise. Text not of the form "12 /
    // 345" draws nothing.
    const std::string counter(text);
    if (std::sscanf(counter.c_str(), "%u / %ld", &count, &total) != 2) {
        return;
    }
    const auto now = ProgressMeter::Clock::now();
    // The meter starts again whenever no counter line is open, so also after a log line has closed
    // one.
    if (!meter_line_open_) {
        meter_.start(now);
    }
    if (!meter_.due(count, static_cast<std::int32_t>(total), now)) {
        return;
    }
    const std::string line = meter_.line(count, static_cast<std::int32_t>(total), now);
    std::cerr << '\r' << line;
    // The carriage return leaves the old text standing: a line of 30 characters over one of 34
    // needs its last 4 erased, by the code or by blanks.
    if (erase_by_code_) {
        std::cerr << "\x1b[K";
    } else if (line.size() < meter_line_length_) {
        std::cerr << std::string(meter_line_length_ - line.size(), ' ');
    }
    std::cerr << std::flush;
    meter_line_length_ = line.size();
    meter_line_open_ = true;
}

std::optional<std::string> ConsoleFrontend::ask_field_text(const FieldQuestion& question,
                                                           Causes& causes) {
    if (isatty(STDIN_FILENO) == 0) {
        causes.note(question.data_path, "no field lengths for this data file",
                    "give them with --fields (for example --fields 10,5,20), or put " +
                        std::string(question.fld_name) + " beside it");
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
    // std::exit does not return and runs no destructors of local objects.
    std::exit(Er_NOMEMORY);
}

void ConsoleFrontend::begin_transfer() {
    hold_stops();
    transferring_ = true;
    awaited_told_ = false;
}

void ConsoleFrontend::end_transfer() {
    let_stops_go();
    transferring_ = false;
    finish_progress_line();
}

void ConsoleFrontend::hold_stops() {
    if (stops_held_++ == 0) {
        interrupt_catch();
    }
}

void ConsoleFrontend::let_stops_go() {
    if (--stops_held_ == 0) {
        interrupt_release();
    }
}

void ConsoleFrontend::finish_progress_line() {
    if (meter_line_open_) {
        std::cerr << '\n';
        meter_line_open_ = false;
        // The next counter starts on a fresh line, with nothing of an older one to blank out.
        meter_line_length_ = 0;
    }
}
