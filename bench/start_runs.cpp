#include "bench/start_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "bench/run_pieces.h"

namespace {

constexpr int FIRST_BYTE_WAIT_MS = 10000;
constexpr int START_BAUD = 115200;

double median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    return figures.empty() ? 0 : figures[figures.size() / 2];
}

constexpr const char* SETTINGS_NAME = "/ostrel.ini";

// A pseudo-terminal whose master the benchmark reads, the send's port its slave, which the
// benchmark holds open as well, so that the send's close never hangs the master up. No device
// when it could not be made.
struct HeldPty {
    int master = -1;
    int slave = -1;
    std::string device;

    HeldPty() {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
            return;
        }
        fcntl(master, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
        fcntl(master, F_SETFL, O_NONBLOCK);
        if (const char* name = ttyname(slave)) {
            device = name;
        }
    }
    ~HeldPty() {
        close(master);
        close(slave);
    }
    HeldPty(const HeldPty&) = delete;
    HeldPty& operator=(const HeldPty&) = delete;
};

// What a site's receivers read: the line, the format and the device of COM1.
void write_settings(const std::string& path, const std::string& device) {
    std::ofstream ini(path);
    ini << "[Settings]\r\nComParam=com1:" << START_BAUD << ",n,8,1\r\nHParity=1\r\nSerial=1\r\n"
        << "Binaryfile=0\r\n[Ports]\r\nCOM1=" << device << "\r\n";
}

// The send of `file` whose port is COM1 of the settings file of the run's folder.
ChildStart send_by_settings(const Programs& programs, const RunDir& dir, const RecordFile& file,
                            const std::string& device) {
    const std::string settings = dir.path + SETTINGS_NAME;
    write_settings(settings, device);
    ChildStart start;
    start.argv = {programs.ostrel, "send",  file.path, "--fields", std::to_string(DATA_RECORD_LEN),
                  "--settings",    settings};
    start.log = log_of(dir, "ostrel");
    start.watch_memory = false;
    return start;
}

// Seconds from the start of the send to its first byte on the master; negative when none came.
double seconds_to_first_byte(const ChildStart& start, int master) {
    Child child;
    if (!start_child(start, child)) {
        return -1;
    }
    pollfd readable{master, POLLIN, 0};
    const bool came = poll(&readable, 1, FIRST_BYTE_WAIT_MS) == 1;
    const BenchClock::time_point at = BenchClock::now();
    kill(child.pid, SIGTERM);
    wait_child(child);
    std::uint8_t bytes[64];
    while (read(master, bytes, sizeof bytes) > 0) {
    }
    return came ? seconds_between(child.started, at) : -1;
}

}  // namespace

Row version_start(const Programs& programs, int rounds, const std::string& what) {
    std::vector<double> times;
    std::vector<double> cpu;
    Row row = named_row(what, false);
    for (int round = 0; round < rounds && row.failure.empty(); ++round) {
        ChildStart start;
        start.argv = {programs.ostrel, "--version"};
        start.log = "/dev/null";
        start.watch_memory = false;
        Child child;
        if (!start_child(start, child)) {
            return failed_row(what, "cannot start " + programs.ostrel);
        }
        const ChildEnd end = wait_child(child);
        row.failure = exit_failure("ostrel --version", end, NORMAL_END);
        times.push_back(seconds_between(child.started, end.ended));
        cpu.push_back(end.cpu_s);
    }
    row.measured_s = median(times);
    row.costs = {{"ostrel", median(cpu)}};
    return row;
}

Row first_byte_start(const Programs& programs, Workspace& work, const RecordFile& file, int rounds,
                     const std::string& what) {
    const HeldPty port;
    if (port.device.empty()) {
        return failed_row(what, "cannot create a pseudo-terminal");
    }
    std::vector<double> times;
    Row row = named_row(what, false);
    for (int round = 0; round < rounds && row.failure.empty(); ++round) {
        const double seconds = seconds_to_first_byte(
            send_by_settings(programs, next_run(work), file, port.device), port.master);
        if (seconds < 0) {
            row.failure = "no byte came from the send";
        }
        times.push_back(seconds);
    }
    row.measured_s = median(times);
    return row;
}

long settings_opens(const Programs& programs, Workspace& work, const RecordFile& file) {
    const HeldPty port;
    if (port.device.empty()) {
        return -1;
    }
    const RunDir dir = next_run(work);
    const std::string trace = dir.path + "/opens.trace";
    ChildStart start = send_by_settings(programs, dir, file, port.device);
    start.argv.insert(start.argv.begin(), {"strace", "-f", "-e", "trace=openat", "-o", trace});
    if (seconds_to_first_byte(start, port.master) < 0) {
        return -1;
    }
    std::ifstream traced(trace);
    long opens = 0;
    for (std::string line; std::getline(traced, line);) {
        opens += line.find(SETTINGS_NAME + std::string("\"")) != std::string::npos ? 1 : 0;
    }
    return opens;
}
