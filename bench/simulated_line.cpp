// ostrel-line: an RS-232 line between two programs, made of two pseudo-terminal pairs. Each
// direction carries its bytes no faster than the baud rate allows (10 bits a byte), and may add
// a fixed latency, as a USB adapter that holds received bytes for a while. Runs until killed.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <iostream>

#include "terminal/serial_line.h"

namespace {

using Nanos = std::int64_t;

constexpr Nanos NANOS_PER_SECOND = 1'000'000'000;
constexpr Nanos NANOS_PER_MILLI = 1'000'000;
constexpr int BITS_PER_BYTE = 10;
constexpr std::size_t CHUNK = 512;
// Beyond this many bytes on their way, the sender's side is not read: its own buffer fills
// and it waits, as with flow control, instead of this program growing without end.
constexpr std::size_t MOST_IN_FLIGHT = 4096;

Nanos now_ns() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

struct InFlight {
    Nanos release_at;
    std::uint8_t byte;
};

struct Direction {
    int from;
    int to;
    std::deque<InFlight> bytes;
    Nanos line_free_at = 0;  // when the line has finished the byte queued last
    bool blocked = false;    // the receiving side could not take all that was due
};

struct LineTiming {
    Nanos byte_ns;
    Nanos latency_ns;
};

// A byte enters the line when the line is free and leaves it one byte time later.
void take_bytes(Direction& direction, const std::uint8_t* bytes, long count, Nanos now,
                const LineTiming& timing) {
    for (long i = 0; i < count; ++i) {
        const Nanos start = std::max(now, direction.line_free_at);
        direction.line_free_at = start + timing.byte_ns;
        direction.bytes.push_back({direction.line_free_at + timing.latency_ns, bytes[i]});
    }
}

// Writes every byte whose time has come; false when the receiving side is gone.
bool release_due(Direction& direction, Nanos now) {
    std::uint8_t due[CHUNK];
    std::size_t count = 0;
    while (count < direction.bytes.size() && count < CHUNK &&
           direction.bytes[count].release_at <= now) {
        due[count] = direction.bytes[count].byte;
        ++count;
    }
    if (count == 0) {
        direction.blocked = false;
        return true;
    }
    const long written = write_line(direction.to, due, count);
    if (written < 0) {
        return false;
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
    return direction.bytes.front().release_at;
}

// Runs until a side of the line fails, which the slaves held open make as good as never.
void relay(LineEnd& a, LineEnd& b, const LineTiming& timing) {
    Direction directions[2] = {{a.fd, b.fd, {}}, {b.fd, a.fd, {}}};
    for (;;) {
        Nanos wake = -1;
        for (Direction& direction : directions) {
            if (!release_due(direction, now_ns())) {
                return;
            }
            const Nanos due = next_release(direction);
            if (due >= 0 && (wake < 0 || due < wake)) {
                wake = due;
            }
        }
        // Each master is read for its own direction and written for the other.
        LineWait waits[2];
        for (int i = 0; i < 2; ++i) {
            waits[i] = {directions[i].from, directions[i].bytes.size() < MOST_IN_FLIGHT,
                        directions[1 - i].blocked};
        }
        wait_lines(waits, 2, wake < 0 ? -1 : std::max<Nanos>(0, wake - now_ns()));
        for (int i = 0; i < 2; ++i) {
            if (waits[i].gone) {
                return;
            }
            if (!waits[i].readable) {
                continue;
            }
            std::uint8_t chunk[CHUNK];
            const long count = read_line(directions[i].from, chunk, sizeof chunk);
            if (count < 0) {
                return;
            }
            take_bytes(directions[i], chunk, count, now_ns(), timing);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int baud = 19200;
    int latency_ms = 0;
    CLI::App app("A simulated RS-232 line between two pseudo-terminals", "ostrel-line");
    app.add_option("--baud", baud, "Bytes pass at this rate, 10 bits each")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--latency", latency_ms, "Added delay of each direction, in ms")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    LineEnd a;
    LineEnd b;
    std::string error;
    if (!open_pty_line(a, error) || !open_pty_line(b, error)) {
        std::cerr << "ostrel-line: " << error << '\n';
        return 1;
    }
    std::cout << "A " << a.slave_path << "\nB " << b.slave_path << std::endl;
    // Rounded up, so that the line is never faster than its rate.
    const Nanos byte_ns = (BITS_PER_BYTE * NANOS_PER_SECOND + baud - 1) / baud;
    relay(a, b, {byte_ns, latency_ms * NANOS_PER_MILLI});
    std::cerr << "ostrel-line: a side of the line is gone\n";
    close_line(a);
    close_line(b);
    return 1;
}
