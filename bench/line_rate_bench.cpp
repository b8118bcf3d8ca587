// How closely ostrel-line keeps to its baud rate and latency, and what it costs while idle.
// Starts the line, pushes bytes in at one end, takes them out at the other, and reads the
// line's CPU time from /proc.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/line_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// 19200 baud gives 1920 bytes a second; the simulated line reckons with the same 10 bits.
constexpr int BITS_PER_BYTE = 10;
// Limits each wait for more bytes, not the whole transfer, so a slow line passes as long as
// something keeps arriving.
constexpr int GUARD_MS = 10000;
constexpr int UTIME_FIELD = 14;  // of /proc/PID/stat, counted from 1; stime follows

// User plus system time the process has used so far, in milliseconds. It is a running total:
// callers take it before and after a phase and subtract.
double cpu_ms(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold blanks: count the fields after it.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    // The text after the closing parenthesis begins with field 3, so counting starts there; fields
    // 14 and 15 are added up.
    for (int number = 3; number <= UTIME_FIELD + 1 && fields >> field; ++number) {
        if (number >= UTIME_FIELD) {
            ticks += std::stol(field);
        }
    }
    // The kernel counts in clock ticks: at 100 ticks a second, 7 ticks are 70 ms, and nothing
    // finer than 10 ms shows.
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Reads `count` bytes; the seconds it took from `since`, or -1 when they did not all come.
double take(int fd, std::size_t count, Clock::time_point since) {
    std::vector<std::uint8_t> buffer(4096);
    std::size_t taken = 0;
    while (taken < count) {
        pollfd wait{fd, POLLIN, 0};
        // 0 is a timeout and -1 an error; either way the bytes are not all coming.
        if (poll(&wait, 1, GUARD_MS) != 1) {
            return -1;
        }
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got <= 0) {
            return -1;
        }
        taken += static_cast<std::size_t>(got);
    }
    return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::string program;
    int baud = 19200;
    int latency_ms = 0;
    std::size_t bytes = 3840;
    int idle_s = 2;
    CLI::App app("Measures ostrel-line", "line_rate_bench");
    app.add_option("--line", program, "The ostrel-line program")->required();
    app.add_option("--baud", baud)->capture_default_str();
    app.add_option("--latency", latency_ms)->capture_default_str();
    app.add_option("--bytes", bytes, "Bytes to carry")->capture_default_str();
    app.add_option("--idle", idle_s, "Seconds to stay idle")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    SimulatedLine line;
    if (!start_line(program, {baud, latency_ms}, "", line)) {
        std::cerr << "cannot start " << program << '\n';
        return 1;
    }
    const int a = open(line.a.c_str(), O_RDWR | O_NOCTTY);
    const int b = open(line.b.c_str(), O_RDWR | O_NOCTTY);
    const double rate = static_cast<double>(baud) / BITS_PER_BYTE;

    const auto one_at = Clock::now();
    const std::uint8_t probe = 0x05;
    const bool probe_sent = write(a, &probe, 1) == 1;
    const double one = probe_sent ? take(b, 1, one_at) : -1;
    std::printf("one byte A to B: %.2f ms (byte time %.2f ms + latency %d ms)\n", one * 1000,
                1000 / rate, latency_ms);

    const double cpu_before = cpu_ms(line.child.pid);
    const std::vector<std::uint8_t> block(bytes, 0x55);
    const auto started = Clock::now();
    std::thread writer([&] {
        for (std::size_t sent = 0; sent < block.size();) {
            const ssize_t put = write(a, block.data() + sent, block.size() - sent);
            if (put <= 0) {
                return;
            }
            sent += static_cast<std::size_t>(put);
        }
    });
    const double seconds = take(b, bytes, started);
    writer.join();
    const double cpu_carrying = cpu_ms(line.child.pid) - cpu_before;
    std::printf("carried %zu bytes in %.3f s: %.1f bytes/s against a line rate of %.1f\n", bytes,
                seconds, static_cast<double>(bytes) / seconds, rate);

    const double cpu_idle_before = cpu_ms(line.child.pid);
    std::this_thread::sleep_for(std::chrono::seconds(idle_s));
    std::printf("line CPU: %.0f ms while carrying, %.0f ms in %d s idle\n", cpu_carrying,
                cpu_ms(line.child.pid) - cpu_idle_before, idle_s);

    close(a);
    close(b);
    LineCounts counts;
    stop_line(line, counts);
    return seconds > 0 ? 0 : 1;
}
