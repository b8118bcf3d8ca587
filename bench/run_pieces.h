#pragma once

// What the runs of the transfer benchmark share: their folders, how ours and the simulated
// terminal are started against each other, and the checks of what a run did.
#include <chrono>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/line_process.h"
#include "bench/record_files.h"
#include "bench/transfer_runs.h"

// Time for the side started first to open its device and be ready before the measured side
// begins: it is not part of what is measured.
inline constexpr auto SETTLE = std::chrono::milliseconds(300);
inline constexpr int BITS_PER_BYTE = 10;
inline constexpr int NORMAL_END = 0;
// The texts of the data files with one field of 254 bytes, with a BCC and serial numbers:
// SOH, name, record count, field count, one field length, ETB, BCC; STX, serial number,
// record, ETB or ETX, BCC.
inline constexpr int DATA_HEADING_LEN = 1 + 12 + 5 + 2 + 2 + 1 + 1;
inline constexpr int DATA_TEXT_LEN = 1 + 5 + DATA_RECORD_LEN + 1 + 1;

Row named_row(const std::string& what, bool waiting);
Row failed_row(const std::string& what, const std::string& failure);
ProgramCost cost_of(const std::string& name, const ChildEnd& end);

// A run's own folder, with a folder for what the receiving side stores.
struct RunDir {
    std::string path;
    std::string in;
};
RunDir next_run(Workspace& work);
std::string log_of(const RunDir& dir, const std::string& program);

// Ours sending `file`, or receiving into the run's folder, on `device` at `baud`.
ChildStart ostrel_start(const Programs& programs, const RunDir& dir, Way way,
                        const RecordFile& file, const std::string& device, int baud);
// The terminal's role against ours: it receives what ours sends, and sends what ours receives.
std::vector<std::string> terminal_role(const RunDir& dir, Way way, const RecordFile& file);
ChildStart terminal_start(const Programs& programs, const RunDir& dir,
                          const std::vector<std::string>& line_options,
                          const std::vector<std::string>& role);
ChildStart terminal_on_line(const Programs& programs, const RunDir& dir, const SimulatedLine& line,
                            LineRate rate, const std::vector<std::string>& role);

// Empty when the program ended as expected, else what it did.
std::string exit_failure(const std::string& program, const ChildEnd& end, int expected);
// Stops the line and puts what it carried into the row.
LineCounts count_line(Row& row, SimulatedLine& line, int baud);
// Fails the row when the file did not arrive whole in the run's folder.
void check_file(Row& row, const RecordFile& file, const RunDir& dir);

// The program run under strace -c, which counts its system calls (its children's too) into
// `counts`.
ChildStart under_strace(ChildStart start, const std::string& counts);
// The system calls that strace -c counted into the file; -1 when it holds no count.
long counted_calls(const std::string& counts);
