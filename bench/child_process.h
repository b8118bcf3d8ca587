#pragma once

// The programs a benchmark starts, and what each cost: its wall time, CPU time and peak memory.
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline constexpr int NO_STREAM = -1;

struct ChildStart {
    std::vector<std::string> argv;  // argv[0] is the program: a path, or a name looked up in PATH
    int in = NO_STREAM;             // standard input; NO_STREAM: /dev/null
    int out = NO_STREAM;            // standard output; NO_STREAM: the log
    std::string log;                // standard error, appended to; empty: the benchmark's own
    std::string dir;                // working directory; empty: the benchmark's own
    // Whether its peak memory is followed: a run of hundreds of programs at once leaves it out,
    // since a watch of each would cost the machine more than some of them.
    bool watch_memory = true;
};

struct PeakWatch;

struct Child {
    pid_t pid = -1;
    BenchClock::time_point started;
    std::shared_ptr<PeakWatch> peak;  // follows the child's memory from its start to its end
};

struct ChildEnd {
    int status = -1;  // exit status, or 128 + the signal that ended it
    BenchClock::time_point ended;
    double cpu_s = 0;  // user and system time
    long peak_kb = 0;  // largest resident set
    long wakeups = 0;  // voluntary context switches: how often it slept and was woken
};

// false when the program cannot be started.
bool start_child(const ChildStart& start, Child& child);
// Waits for the child to end.
ChildEnd wait_child(const Child& child);

double seconds_between(BenchClock::time_point from, BenchClock::time_point to);
// One line of a child's output (without its LF); empty at the end of the output.
std::string read_output_line(int fd);
