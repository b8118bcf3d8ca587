#pragma once

// The table the transfer benchmark prints: one row per run.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What one program of a run cost.
struct ProgramCost {
    std::string name;  // shown beside the figures when a run has more than one program
    double cpu_s = 0;
    long peak_kb = 0;
    long wakeups = 0;  // voluntary context switches
    long calls = -1;   // system calls, where counted (by strace, in a run of its own)
};

// How long one program on the line took to answer the other (the median, and the longest but the
// first, which holds a program's start): from the other's last byte reaching it to its own first
// byte entering the line.
struct Turnaround {
    std::string name;
    std::uint64_t answers = 0;
    double median_ms = 0;
    double longest_ms = 0;
};

// A figure of a row divided by the same figure of another row of the run, its floor or its peer:
// absolute figures on a shared machine swing from run to run, those measured side by side less.
struct Against {
    std::string peer;  // as the table names it
    double ratio = 0;
};

struct Row {
    std::string what;
    std::optional<std::uint64_t> line_bytes;  // counted by the line, both directions
    std::optional<double> needed_s;           // the time those bytes need at the line's rate
    double measured_s = 0;
    std::vector<ProgramCost> costs;
    std::optional<ProgramCost> far_end;  // the simulated terminal's, where it ran: for the notes
    std::vector<Turnaround> turnarounds;
    std::optional<Against> time_against;  // measured time / the peer's
    std::optional<Against> cpu_against;   // CPU seconds of the first program / the peer's
    bool waiting = false;                 // a wait, whose CPU is shown as a share of one core
    bool many = false;  // many programs at once, their costs summed: the CPU shown in cores too
    // The data texts each program's costs cover, for its CPU per record and its wake-ups per text;
    // 0 where the run moves no file.
    std::uint64_t texts = 0;
    std::string failure;  // empty when the run did what it should
};

// The table, then the turnarounds of the rows that have them. A column that no row has a figure
// for is left out.
void print_table(const std::vector<Row>& rows, std::ostream& out);
