#pragma once

// ostrel-line run by a benchmark: its two ends, and the bytes it carried once stopped.
#include <cstdint>
#include <string>

#include "bench/child_process.h"

// How the line carries its bytes.
struct LineRate {
    int baud = 19200;
    int latency_ms = 0;
    int most_burst = 1;  // bytes handed over at a time: 1, or bursts of 1 to this many
};

struct SimulatedLine {
    Child child;
    int output = -1;  // the line's standard output
    std::string a;    // the devices of its two ends
    std::string b;
};

// How often one side answered the other, and how long after the other's last byte reached it
// its own first byte entered the line (the median, and the longest but the first, which holds the
// start of the side started second).
struct Answers {
    std::uint64_t count = 0;
    std::uint64_t median_us = 0;
    std::uint64_t longest_us = 0;
};

struct LineCounts {
    std::uint64_t a_to_b = 0;
    std::uint64_t b_to_a = 0;
    Answers a_answers;
    Answers b_answers;
    std::uint64_t total() const { return a_to_b + b_to_a; }
};

// Starts `program` at the rate, its errors going to `log` (empty: to the benchmark's own); false
// when it does not come up with its two ends. Its memory is followed when `watch_memory`.
bool start_line(const std::string& program, LineRate rate, const std::string& log,
                SimulatedLine& line, bool watch_memory = true);
// Stops the line; false when it did not report what it carried.
bool stop_line(SimulatedLine& line, LineCounts& counts);
