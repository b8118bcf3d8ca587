// ostrel-line: an RS-232 line between two programs, made of two pseudo-terminal pairs. Each
// direction carries its bytes no faster than the baud rate allows (10 bits a byte), and may add
// a fixed latency, as a USB adapter that holds received bytes for a while, or hand its bytes
// over in irregular bursts of a few, as an adapter that passes on what its FIFO holds. Runs until
// SIGTERM or SIGINT, then prints how many bytes each direction carried and how long each side
// took to answer the other (the median: the first answer of a run may wait for its partner to
// start).
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <iostream>
#include <random>
#include <vector>

#include "terminal/serial_line.h"

namespace {

using Nanos = std::int64_t;

constexpr Nanos NANOS_PER_SECOND = 1'000'000'000;
constexpr Nanos NANOS_PER_MILLI = 1'000'000;
constexpr int BITS_PER_BYTE = 10;
constexpr std::size_t CHUNK = 512;  // more than the longest burst
// Beyond this many bytes on their way, the sender's side is not read: its own buffer fills
// and it waits, as with flow control, instead of this program growing without end.
constexpr std::size_t MOST_IN_FLIGHT = 4096;

Nanos now_ns() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

struct InFlight {
    Nanos release_at;  // when it has passed the line
    std::uint8_t byte;
    bool ends_burst;  // it is the last of the bytes handed over together
};

// The sizes of the bursts, from 1 to `most` bytes: irregular, but the same in every run.
struct Bursts {
    std::mt19937 random{1};
    std::uniform_int_distribution<int> size;
    int room = 0;  // bytes still to come in the burst being filled
};

struct Direction {
    int from;
    int to;
    std::deque<InFlight> bytes;
    Bursts bursts;
    Nanos line_free_at = 0;  // when the line has finished the byte queued last
    bool blocked = false;    // the receiving side could not take all that was due
    std::uint64_t carried = 0;
    Nanos handed_over_at = 0;  // when bytes of this direction last reached the far side
    Nanos began_at = 0;        // when this direction last began to carry bytes after a pause
    // Pauses ended by this side's answer: the other side had handed its bytes over, and this
    // side began to send only after that.
    std::vector<Nanos> answer_times{};
};

constexpr Nanos NANOS_PER_MICRO = 1000;

// Counts the time the sending side took to answer, when these bytes end a pause in which the
// other direction was the last to carry anything.
void note_answer(Direction& direction, const Direction& other, Nanos now) {
    if (!direction.bytes.empty() || direction.line_free_at > now) {
        return;
    }
    if (other.bytes.empty() && other.handed_over_at > direction.began_at) {
        direction.answer_times.push_back(now - other.handed_over_at);
    }
    direction.began_at = now;
}

struct LineTiming {
    Nanos byte_ns;
    Nanos latency_ns;
};

// A byte enters the line when the line is free and leaves it one byte time later.
void take_bytes(Direction& direction, const std::uint8_t* bytes, long count, Nanos now,
                const LineTiming& timing) {
    direction.carried += static_cast<std::uint64_t>(count);
    for (long i = 0; i < count; ++i) {
        const Nanos start = std::max(now, direction.line_free_at);
        direction.line_free_at = start + timing.byte_ns;
        Bursts& bursts = direction.bursts;
        if (bursts.room == 0) {
            bursts.room = bursts.size(bursts.random);
        }
        --bursts.room;
        direction.bytes.push_back(
            {direction.line_free_at + timing.latency_ns, bytes[i], bursts.room == 0});
    }
}

// The bytes up to the end of the burst that begins at `first`: the whole burst, or all that has
// come of it when the sender has paused, which the far side gets once the last of them has passed
// the line.
std::size_t burst_end(const Direction& direction, std::size_t first) {
    std::size_t last = first;
    while (last + 1 < direction.bytes.size() && !direction.bytes[last].ends_burst) {
        ++last;
    }
    return last;
}

// Writes every byte whose time has come; false when the receiving side is gone.
bool release_due(Direction& direction, Nanos now) {
    std::uint8_t due[CHUNK];
    std::size_t count = 0;
    while (count < direction.bytes.size()) {
        const std::size_t last = burst_end(direction, count);
        if (last >= CHUNK || direction.bytes[last].release_at > now) {
            break;
        }
        for (; count <= last; ++count) {
            due[count] = direction.bytes[count].byte;
        }
    }
    if (count == 0) {
        direction.blocked = false;
        return true;
    }
    const long written = write_line(direction.to, due, count);
    if (written < 0) {
        return false;
    }
    if (written > 0) {
        direction.handed_over_at = now;
    }
    direction.bytes.erase(direction.bytes.begin(), direction.bytes.begin() + written);
    direction.blocked = static_cast<std::size_t>(written) < count;
    return true;
}

// When the next byte not yet due falls due; -1 when nothing waits for its time.
Nanos next_release(const Direction& direction) {
    if (direction.bytes.empty() || direction.blocked) {
        return -1;
    }
    return direction.bytes[burst_end(direction, 0)].release_at;
}

// Written by the handler of SIGTERM and SIGINT; the relay watches it beside the two lines.
int stop_pipe[2] = {-1, -1};

void on_stop(int) {
    const std::uint8_t byte = 1;
    [[maybe_unused]] const ssize_t written = write(stop_pipe[1], &byte, 1);
}

bool catch_stop() {
    if (pipe(stop_pipe) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = on_stop;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

// Runs until it is told to stop (true) or a side of the line fails (false), which the slaves held
// open make as good as never.
bool relay(Direction (&directions)[2], const LineTiming& timing) {
    for (;;) {
        Nanos wake = -1;
        for (Direction& direction : directions) {
            if (!release_due(direction, now_ns())) {
                return false;
            }
            const Nanos due = next_release(direction);
            if (due >= 0 && (wake < 0 || due < wake)) {
                wake = due;
            }
        }
        // Each master is read for its own direction and written for the other.
        LineWait waits[3];
        for (int i = 0; i < 2; ++i) {
            waits[i] = {directions[i].from, directions[i].bytes.size() < MOST_IN_FLIGHT,
                        directions[1 - i].blocked};
        }
        LineWait& stop = waits[2];
        stop = {stop_pipe[0], true, false};
        wait_lines(waits, 3, wake < 0 ? -1 : std::max<Nanos>(0, wake - now_ns()));
        if (stop.readable) {
            return true;
        }
        for (int i = 0; i < 2; ++i) {
            if (waits[i].gone) {
                return false;
            }
            if (!waits[i].readable) {
                continue;
            }
            std::uint8_t chunk[CHUNK];
            const long count = read_line(directions[i].from, chunk, sizeof chunk);
            if (count < 0) {
                return false;
            }
            const Nanos now = now_ns();
            note_answer(directions[i], directions[1 - i], now);
            take_bytes(directions[i], chunk, count, now, timing);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int baud = 19200;
    int latency_ms = 0;
    int most_burst = 1;
    CLI::App app("A simulated RS-232 line between two pseudo-terminals", "ostrel-line");
    app.add_option("--baud", baud, "Bytes pass at this rate, 10 bits each")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--latency", latency_ms, "Added delay of each direction, in ms")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--bursts", most_burst,
                   "Bytes are handed over in bursts of 1 to N, each once its last byte has passed")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    LineEnd a;
    LineEnd b;
    std::string error;
    if (!open_pty_line(a, error) || !open_pty_line(b, error)) {
        std::cerr << "ostrel-line: " << error << '\n';
        return 1;
    }
    // The line's own waits end at each byte's time: the default slack of 50 us on every sleep
    // would add to each answer and be counted against the programs on the line.
    prctl(PR_SET_TIMERSLACK, 1UL);
    if (!catch_stop()) {
        std::cerr << "ostrel-line: cannot watch for signals\n";
        return 1;
    }
    std::cout << "A " << a.slave_path << "\nB " << b.slave_path << std::endl;
    // Rounded up, so that the line is never faster than its rate.
    const Nanos byte_ns = (BITS_PER_BYTE * NANOS_PER_SECOND + baud - 1) / baud;
    Direction directions[2] = {{a.fd, b.fd, {}, {}}, {b.fd, a.fd, {}, {}}};
    for (Direction& direction : directions) {
        direction.bursts.size = std::uniform_int_distribution<int>(1, most_burst);
    }
    const bool stopped = relay(directions, {byte_ns, latency_ms * NANOS_PER_MILLI});
    if (!stopped) {
        std::cerr << "ostrel-line: a side of the line is gone\n";
    }
    // Every byte that entered the line, for the benchmarks' count of what a transfer sent.
    std::cout << "A>B " << directions[0].carried << "\nB>A " << directions[1].carried << '\n';
    const char* sides[2] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        std::vector<Nanos>& times = directions[i].answer_times;
        Nanos median = 0;
        Nanos longest = 0;
        if (!times.empty()) {
            // The first answer of the side started second holds its start: left out of the
            // longest, which is to show what a program does between a text and its answer.
            if (times.size() > 1) {
                longest = *std::max_element(times.begin() + 1, times.end());
            }
            const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
            std::nth_element(times.begin(), middle, times.end());
            median = *middle;
        }
        std::cout << sides[i] << " answered " << times.size() << " times, after "
                  << median / NANOS_PER_MICRO << " us (median), " << longest / NANOS_PER_MICRO
                  << " us at most\n";
    }
    std::cout << std::flush;
    close_line(a);
    close_line(b);
    return stopped ? 0 : 1;
}
