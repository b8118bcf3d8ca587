#include "bench/line_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view A_PREFIX = "A ";
constexpr std::string_view B_PREFIX = "B ";
constexpr std::string_view A_TO_B_PREFIX = "A>B ";
constexpr std::string_view B_TO_A_PREFIX = "B>A ";

// The rest of `text` after `prefix`, or nothing when it does not start so.
std::string after(std::string_view prefix, const std::string& text) {
    // A line holding nothing but the prefix also gives an empty string, so callers treat empty as
    // "not the expected line".
    return text.starts_with(prefix) ? text.substr(prefix.size()) : std::string();
}

bool read_count(int fd, std::string_view prefix, std::uint64_t& count) {
    const std::string number = after(prefix, read_output_line(fd));
    if (number.empty()) {
        return false;
    }
    count = std::stoull(number);
    return true;
}

// "A answered 2003 times, after 163 us (median), 1840 us at most"
bool read_answers(int fd, char side, Answers& answers) {
    const std::string line = read_output_line(fd);
    char named = 0;
    unsigned long long count = 0;
    unsigned long long median_us = 0;
    unsigned long long longest_us = 0;
    if (std::sscanf(line.c_str(), "%c answered %llu times, after %llu us (median), %llu us", &named,
                    &count, &median_us, &longest_us) != 4 ||
        named != side) {
        return false;
    }
    answers = {count, median_us, longest_us};
    return true;
}

}  // namespace

bool start_line(const std::string& program, LineRate rate, const std::string& log,
                SimulatedLine& line, bool watch_memory) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    ChildStart start;
    start.argv = {program,
                  "--baud",
                  std::to_string(rate.baud),
                  "--latency",
                  std::to_string(rate.latency_ms),
                  "--bursts",
                  std::to_string(rate.most_burst)};
    start.watch_memory = watch_memory;
    start.out = fds[1];
    start.log = log;
    const bool started = start_child(start, line.child);
    close(fds[1]);
    line.output = fds[0];
    if (!started) {
        return false;
    }
    line.a = after(A_PREFIX, read_output_line(line.output));
    line.b = after(B_PREFIX, read_output_line(line.output));
    return !line.a.empty() && !line.b.empty();
}

bool stop_line(SimulatedLine& line, LineCounts& counts) {
    kill(line.child.pid, SIGTERM);
    // Evaluation stops at the first line that does not fit, leaving the later counts as they were.
    const bool counted = read_count(line.output, A_TO_B_PREFIX, counts.a_to_b) &&
                         read_count(line.output, B_TO_A_PREFIX, counts.b_to_a) &&
                         read_answers(line.output, 'A', counts.a_answers) &&
                         read_answers(line.output, 'B', counts.b_answers);
    wait_child(line.child);
    close(line.output);
    line.output = -1;
    return counted;
}
