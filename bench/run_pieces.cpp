#include "bench/run_pieces.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/record_files.h"

namespace {

std::string base_name(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Ours and the terminal agree on the format: a BCC on every text, serial numbers on data texts.
const std::vector<std::string> FORMAT = {"--bcc", "--serial"};

void append(std::vector<std::string>& words, const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
}

std::vector<std::string> fields_of(const RecordFile& file) {
    if (!file.data) {
        return {};
    }
    return {"--fields", std::to_string(DATA_RECORD_LEN)};
}

}  // namespace

Row named_row(const std::string& what, bool waiting) {
    Row row;
    row.what = what;
    row.waiting = waiting;
    return row;
}

ProgramCost cost_of(const std::string& name, const ChildEnd& end) {
    return {name, end.cpu_s, end.peak_kb, end.wakeups};
}

Row failed_row(const std::string& what, const std::string& failure) {
    Row row = named_row(what, false);
    row.failure = failure;
    return row;
}

RunDir next_run(Workspace& work) {
    ++work.runs;
    RunDir dir{work.root + "/run-" + std::to_string(work.runs), ""};
    dir.in = dir.path + "/in";
    std::filesystem::create_directories(dir.in);
    return dir;
}

std::string log_of(const RunDir& dir, const std::string& program) {
    return dir.path + "/" + program + ".log";
}

ChildStart ostrel_start(const Programs& programs, const RunDir& dir, Way way,
                        const RecordFile& file, const std::string& device, int baud) {
    ChildStart start;
    if (way == Way::send) {
        start.argv = {programs.ostrel, "send", file.path};
        append(start.argv, fields_of(file));
    } else {
        start.argv = {programs.ostrel, "receive", dir.in};
    }
    append(start.argv, {"--port", device, "--baud", std::to_string(baud), "--text", "--settings",
                        dir.path + "/ostrel.ini"});
    append(start.argv, FORMAT);
    start.log = log_of(dir, "ostrel");
    return start;
}

std::vector<std::string> terminal_role(const RunDir& dir, Way way, const RecordFile& file) {
    if (way == Way::receive) {
        std::vector<std::string> role = {"send", file.path};
        append(role, fields_of(file));
        return role;
    }
    return {"receive", "--dir", dir.in};
}

ChildStart terminal_start(const Programs& programs, const RunDir& dir,
                          const std::vector<std::string>& line_options,
                          const std::vector<std::string>& role) {
    ChildStart start;
    start.argv = {programs.terminal, "--quiet"};
    append(start.argv, FORMAT);
    append(start.argv, line_options);
    append(start.argv, role);
    start.log = log_of(dir, "terminal");
    return start;
}

std::string exit_failure(const std::string& program, const ChildEnd& end, int expected) {
    if (end.status == expected) {
        return "";
    }
    return program + " ended with " + std::to_string(end.status) + ", not " +
           std::to_string(expected);
}

LineCounts count_line(Row& row, SimulatedLine& line, int baud) {
    LineCounts counts;
    if (!stop_line(line, counts)) {
        if (row.failure.empty()) {
            row.failure = "the line did not count its bytes";
        }
        return counts;
    }
    row.line_bytes = counts.total();
    row.needed_s = static_cast<double>(counts.total()) * BITS_PER_BYTE / baud;
    return counts;
}

void check_file(Row& row, const RecordFile& file, const RunDir& dir) {
    if (row.failure.empty() && !same_contents(file.path, dir.in + "/" + base_name(file.path))) {
        row.failure = "the file arrived changed or not at all";
    }
}

ChildStart terminal_on_line(const Programs& programs, const RunDir& dir, const SimulatedLine& line,
                            LineRate rate, const std::vector<std::string>& role) {
    return terminal_start(programs, dir, {"--device", line.a, "--baud", std::to_string(rate.baud)},
                          role);
}

ChildStart under_strace(ChildStart start, const std::string& counts) {
    start.argv.insert(start.argv.begin(), {"strace", "-f", "-c", "-o", counts});
    return start;
}

long counted_calls(const std::string& counts) {
    // The summary ends with "100.00 SECONDS USECS CALLS [ERRORS] total".
    std::ifstream summary(counts);
    std::string line;
    long calls = -1;
    while (std::getline(summary, line)) {
        std::istringstream words(line);
        std::string percent;
        std::string seconds;
        std::string usecs;
        long total = 0;
        if (line.ends_with(" total") && words >> percent >> seconds >> usecs >> total) {
            calls = total;
        }
    }
    return calls;
}
