#include "terminal/run_loop.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <iostream>

#include "protocol/frames.h"
#include "terminal/line_faults.h"
#include "terminal/stop_on_signals.h"

namespace {

// More than the longest text: one read takes a whole text.
constexpr std::size_t READ_CHUNK = 1024;
constexpr int DRAIN_MOST_MS = 2000;
constexpr std::int64_t NANOS_PER_MILLI = 1'000'000;

Millis now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Millis earlier(Millis a, Millis b) {
    if (a == NO_DEADLINE) {
        return b;
    }
    return b == NO_DEADLINE ? a : std::min(a, b);
}

// One run of the terminal over its line.
struct RunLoop {
    const LineEnd& line;
    const Role& role;
    bool quiet;
    // Bytes read but not yet taken; what arrives after the end of a transfer is kept for the next.
    std::deque<std::uint8_t> unread;
    // The time of the last wake: the bytes read then are handled as of that time, which spares
    // the clock a look for each of them.
    Millis now = 0;
};

// Prints the role's events and hands its bytes to the line; writes what is due. False when the
// line went away.
bool pass_on(RunLoop& loop) {
    if (!exchange.events.empty()) {
        if (!loop.quiet) {
            for (const std::string& event : exchange.events) {
                std::cout << event << '\n';
            }
            std::cout.flush();
        }
        exchange.events.clear();
    }
    if (exchange.to_send.empty() && line_next_release() == NO_DEADLINE) {
        return true;
    }
    line_outgoing(exchange.to_send, loop.now);
    exchange.to_send.clear();
    const Bytes due = line_due(loop.now);
    if (!write_all(loop.line.fd, due.data(), due.size())) {
        std::cerr << "ostrel-terminal: the line is gone\n";
        return false;
    }
    return true;
}

// Sleeps until a byte comes, the role's deadline passes or held bytes fall due.
bool wait_and_read(RunLoop& loop) {
    const Millis deadline = exchange.end == TransferEnd::running ? exchange.deadline : NO_DEADLINE;
    const Millis wake = earlier(deadline, line_next_release());
    const std::int64_t timeout_ns =
        wake == NO_DEADLINE ? -1 : std::max<Millis>(0, wake - now_ms()) * NANOS_PER_MILLI;
    LineWait wait{loop.line.fd, true, false};
    wait_lines(&wait, 1, timeout_ns);
    loop.now = now_ms();
    if (!wait.readable && !wait.gone) {
        return true;
    }
    std::uint8_t buffer[READ_CHUNK];
    const long count = read_line(loop.line.fd, buffer, sizeof buffer);
    if (count < 0) {
        std::cerr << "ostrel-terminal: the line is gone\n";
        return false;
    }
    for (long i = 0; i < count; ++i) {
        loop.unread.push_back(line_incoming(buffer[i]));
    }
    return true;
}

bool run_one(RunLoop& loop) {
    loop.now = now_ms();
    loop.role.start(loop.now);
    bool finished = false;
    for (;;) {
        if (stop_requested() && exchange.end == TransferEnd::running) {
            report("stopped by a signal: EOT");
            send_byte(EOT);
            end_transfer(TransferEnd::failed);
        }
        if (exchange.end != TransferEnd::running && !finished) {
            finished = true;
            loop.role.finish();
        }
        if (!pass_on(loop)) {
            return false;
        }
        if (finished) {
            return true;
        }
        if (!loop.unread.empty()) {
            const std::uint8_t byte = loop.unread.front();
            loop.unread.pop_front();
            loop.role.take_byte(byte, loop.now);
            continue;
        }
        if (!wait_and_read(loop)) {
            return false;
        }
        if (loop.unread.empty() && exchange.deadline != NO_DEADLINE &&
            loop.now >= exchange.deadline) {
            loop.role.time_passed(loop.now);
        }
    }
}

// Sends what the line still holds back.
bool send_held(RunLoop& loop) {
    while (line_next_release() != NO_DEADLINE) {
        if (!wait_and_read(loop) || !pass_on(loop)) {
            return false;
        }
    }
    return true;
}

// Sends what the line still holds back, then lets it leave.
bool flush(RunLoop& loop) {
    if (!send_held(loop)) {
        return false;
    }
    drain_line(loop.line, DRAIN_MOST_MS);
    return true;
}

}  // namespace

bool run_transfers(const LineEnd& line, const Role& role, int count, bool quiet) {
    RunLoop loop{line, role, quiet, {}};
    bool all_normal = true;
    for (int done = 0; count == 0 || done < count; ++done) {
        if (!run_one(loop)) {
            return false;
        }
        if (stop_requested()) {
            // The last answer goes out, but a PC that has stopped reading is not waited for.
            send_held(loop);
            return false;
        }
        all_normal = all_normal && exchange.end == TransferEnd::normal;
    }
    return flush(loop) && all_normal;
}

bool serve_transfers(Listener& listener, const Role& role, int count, bool quiet) {
    bool all_normal = true;
    for (int done = 0; count == 0 || done < count; ++done) {
        LineEnd line;
        std::string error;
        if (!accept_line(listener, line, error)) {
            if (!error.empty()) {
                std::cerr << "ostrel-terminal: " << error << '\n';
            }
            return false;
        }
        RunLoop loop{line, role, quiet, {}};
        const bool ran = run_one(loop) && flush(loop);
        close_line(line);
        if (stop_requested()) {
            return false;
        }
        all_normal = all_normal && ran && exchange.end == TransferEnd::normal;
    }
    return all_normal;
}
