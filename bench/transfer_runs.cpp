#include "bench/transfer_runs.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "bench/child_process.h"
#include "bench/line_process.h"
#include "bench/record_files.h"

namespace {

// Time for the side started first to open its device and be ready before the measured side
// begins: it is not part of what is measured.
constexpr auto SETTLE = std::chrono::milliseconds(300);
constexpr int BITS_PER_BYTE = 10;
constexpr int NORMAL_END = 0;
constexpr int SEND_UNANSWERED = 52;  // ten ENQs without an answer
constexpr int RECEIVE_NOTHING = 51;  // no ENQ within the receive's time-out
constexpr int ABORTED = 90;
// The texts of the data files with one field of 254 bytes, with a BCC and serial numbers:
// SOH, name, record count, field count, one field length, ETB, BCC; STX, serial number,
// record, ETB or ETX, BCC.
constexpr int DATA_HEADING_LEN = 1 + 12 + 5 + 2 + 2 + 1 + 1;
constexpr int DATA_TEXT_LEN = 1 + 5 + DATA_RECORD_LEN + 1 + 1;
// The rate where no line sets one: only the programs' waits depend on it. The highest that the
// desktop program's settings take, so that both programs run the same transfer.
constexpr int DIRECT_BAUD = 38400;

Row named_row(const std::string& what, bool waiting) {
    Row row;
    row.what = what;
    row.waiting = waiting;
    return row;
}

Row failed_row(const std::string& what, const std::string& failure) {
    Row row = named_row(what, false);
    row.failure = failure;
    return row;
}

struct RunDir {
    std::string path;
    std::string in;  // where the receiving side stores the file
};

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

// The terminal's role against ours: it receives what ours sends, and sends what ours receives.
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

struct PairEnd {
    ChildEnd measured;
    ChildEnd peer;
};

// Waits for the measured program, then for its peer; a peer that would not end by itself, or
// whose partner failed, is stopped.
PairEnd finish_pair(const Child& measured, const Child& peer, int expected, bool peer_ends) {
    PairEnd end;
    end.measured = wait_child(measured);
    if (!peer_ends || end.measured.status != expected) {
        kill(peer.pid, SIGTERM);
    }
    end.peer = wait_child(peer);
    return end;
}

std::string exit_failure(const std::string& program, const ChildEnd& end, int expected) {
    if (end.status == expected) {
        return "";
    }
    return program + " ended with " + std::to_string(end.status) + ", not " +
           std::to_string(expected);
}

constexpr double MICROS_PER_MILLI = 1000.0;

Turnaround turnaround_of(const std::string& name, const Answers& answers) {
    return {name, answers.count, static_cast<double>(answers.median_us) / MICROS_PER_MILLI,
            static_cast<double>(answers.longest_us) / MICROS_PER_MILLI};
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

// What runs against the terminal: ostrel, or the bare answerer.
struct Measured {
    std::string name;
    std::function<ChildStart(const std::string& device)> start_on;
};

Measured ostrel_measured(const Programs& programs, const RunDir& dir, Way way,
                         const RecordFile& file, int baud) {
    return {"ostrel", [&programs, &dir, way, &file, baud](const std::string& device) {
                return ostrel_start(programs, dir, way, file, device, baud);
            }};
}

// Starts the terminal, lets it settle, then runs the measured program on the device that
// `device_of` names once the terminal is up.
Row run_against_terminal(Row row, const ChildStart& terminal,
                         const std::function<std::string()>& device_of, const Measured& measured,
                         int expected, bool peer_ends) {
    Child peer;
    if (!start_child(terminal, peer)) {
        row.failure = "cannot start " + terminal.argv.front();
        return row;
    }
    const std::string device = device_of();
    std::this_thread::sleep_for(SETTLE);
    Child child;
    if (device.empty() || !start_child(measured.start_on(device), child)) {
        kill(peer.pid, SIGTERM);
        wait_child(peer);
        row.failure = "cannot start the transfer";
        return row;
    }
    const PairEnd end = finish_pair(child, peer, expected, peer_ends);
    row.measured_s = seconds_between(child.started, end.measured.ended);
    row.costs = {{measured.name, end.measured.cpu_s, end.measured.peak_kb}};
    row.failure = exit_failure(measured.name, end.measured, expected);
    return row;
}

ChildStart terminal_on_line(const Programs& programs, const RunDir& dir, const SimulatedLine& line,
                            LineRate rate, const std::vector<std::string>& role) {
    return terminal_start(programs, dir, {"--device", line.a, "--baud", std::to_string(rate.baud)},
                          role);
}

// A receiver that answers nothing, and never sends either.
ChildStart silent_terminal(const Programs& programs, const RunDir& dir, const SimulatedLine& line,
                           LineRate rate) {
    return terminal_on_line(programs, dir, line, rate, {"receive", "--dir", dir.in, "--silent"});
}

speed_t speed_of(int baud) {
    switch (baud) {
        case 115200:
            return B115200;
        case 38400:
            return B38400;
        default:
            return B19200;
    }
}

// A raw end for sz or rz, at the rate of the line it stands for.
bool make_raw(int fd, int baud) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        return false;
    }
    cfmakeraw(&settings);
    cfsetspeed(&settings, speed_of(baud));
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

// rz started first on `receiving`, then sz on `sending`; measured from sz's start to its end,
// when rz has stored the file and answered the closing frame. rz may linger after that: sz's
// flush of its line, right after the final "OO", can take those two bytes off a
// pseudo-terminal before rz reads them, and rz then waits out its time-out for them.
Row run_zmodem(Row row, const RunDir& dir, const RecordFile& file, int sending, int receiving) {
    ChildStart receiver;
    receiver.argv = {"rz", "--binary", "--overwrite"};
    receiver.in = receiver.out = receiving;
    receiver.log = log_of(dir, "rz");
    receiver.dir = dir.in;
    ChildStart sender;
    sender.argv = {"sz", "--binary", file.path};
    sender.in = sender.out = sending;
    sender.log = log_of(dir, "sz");
    Child rz;
    Child sz;
    if (!start_child(receiver, rz)) {
        row.failure = "cannot start rz";
        return row;
    }
    std::this_thread::sleep_for(SETTLE);
    if (!start_child(sender, sz)) {
        kill(rz.pid, SIGTERM);
        wait_child(rz);
        row.failure = "cannot start sz";
        return row;
    }
    const PairEnd end = finish_pair(sz, rz, NORMAL_END, true);
    row.measured_s = seconds_between(sz.started, end.measured.ended);
    row.costs = {{"sz", end.measured.cpu_s, end.measured.peak_kb},
                 {"rz", end.peer.cpu_s, end.peer.peak_kb}};
    row.failure = exit_failure("sz", end.measured, NORMAL_END);
    if (row.failure.empty()) {
        row.failure = exit_failure("rz", end.peer, NORMAL_END);
    }
    check_file(row, file, dir);
    return row;
}

// The terminal on a pseudo-terminal of its own, which it names on its first line of output, and
// the measured program on the other side.
Row run_direct(const Programs& programs, const RunDir& dir, Way way, const RecordFile& file,
               const Measured& measured, const std::string& what) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return failed_row(what, "no pipe");
    }
    ChildStart terminal =
        terminal_start(programs, dir, {"--pty", "--baud", std::to_string(DIRECT_BAUD)},
                       terminal_role(dir, way, file));
    terminal.out = fds[1];
    Row row = run_against_terminal(
        named_row(what, false), terminal,
        [&] {
            close(fds[1]);
            return read_output_line(fds[0]);
        },
        measured, NORMAL_END, true);
    close(fds[0]);
    check_file(row, file, dir);
    return row;
}

// What the desktop program reads at its start: the same line and format as ours on the command
// line, COM1 being the terminal's pseudo-terminal.
void write_desktop_settings(const std::string& path, const std::string& device) {
    std::ofstream ini(path);
    ini << "[Settings]\nComParam=com1:" << DIRECT_BAUD << ",n,8,1\nHParity=1\nSerial=1\n"
        << "Binaryfile=0\nMaxspeed=1\n[Ports]\nCOM1=" << device << '\n';
}

// How a run that ours does not end by itself is ended: `signal` sent `after` ours started, the
// exit status it must give, and whether the row measures from the signal or from the start.
struct StopBySignal {
    std::chrono::milliseconds after;
    int signal;
    int exit_status;
    bool from_signal;
};

// Ours started as `start`, then ended as `stop` says, and measured; `peer`, when there is one, is
// ended after it.
void stopped_by_signal(Row& row, const ChildStart& start, const StopBySignal& stop,
                       const Child* peer) {
    Child child;
    if (!start_child(start, child)) {
        row.failure = "cannot start ostrel";
    } else {
        std::this_thread::sleep_for(stop.after);
        const BenchClock::time_point signalled = BenchClock::now();
        kill(child.pid, stop.signal);
        const ChildEnd end = wait_child(child);
        row.measured_s = seconds_between(stop.from_signal ? signalled : child.started, end.ended);
        row.costs = {{"ostrel", end.cpu_s, end.peak_kb}};
        row.failure = exit_failure("ostrel", end, stop.exit_status);
    }
    if (peer != nullptr) {
        kill(peer->pid, SIGTERM);
        wait_child(*peer);
    }
}

// Ours started as `start` on the line against the terminal started as `terminal`, then ended as
// `stop` says.
Row stopped_on_line(SimulatedLine& line, LineRate rate, Row row, const ChildStart& terminal,
                    const ChildStart& start, const StopBySignal& stop) {
    Child peer;
    if (!start_child(terminal, peer)) {
        row.failure = "cannot start the terminal";
        return row;
    }
    std::this_thread::sleep_for(SETTLE);
    stopped_by_signal(row, start, stop, &peer);
    count_line(row, line, rate.baud);
    row.needed_s.reset();
    return row;
}

}  // namespace

Row ostrel_on_line(const Programs& programs, Workspace& work, Way way, const RecordFile& file,
                   LineRate rate, const std::string& what, int files_in_folder) {
    const RunDir dir = next_run(work);
    // Files of other transfers, as a site's folder gathers them.
    for (int i = 0; i < files_in_folder; ++i) {
        std::ofstream(dir.in + "/F" + std::to_string(i) + ".DAT") << "a file of another day\r\n";
    }
    SimulatedLine line;
    if (!start_line(programs.line, rate.baud, rate.latency_ms, log_of(dir, "line"), line)) {
        return failed_row(what, "cannot start " + programs.line);
    }
    Row row = run_against_terminal(
        named_row(what, false),
        terminal_on_line(programs, dir, line, rate, terminal_role(dir, way, file)),
        [&] { return line.b; }, ostrel_measured(programs, dir, way, file, rate.baud), NORMAL_END,
        true);
    const LineCounts counts = count_line(row, line, rate.baud);
    // Ours is on end B, the terminal on end A.
    row.turnarounds = {turnaround_of("ostrel", counts.b_answers),
                       turnaround_of("terminal", counts.a_answers)};
    check_file(row, file, dir);
    return row;
}

Row ostrel_waiting(const Programs& programs, Workspace& work, Way way, LineRate rate,
                   const std::string& what) {
    const RunDir dir = next_run(work);
    SimulatedLine line;
    if (!start_line(programs.line, rate.baud, rate.latency_ms, log_of(dir, "line"), line)) {
        return failed_row(what, "cannot start " + programs.line);
    }
    const ChildStart terminal = silent_terminal(programs, dir, line, rate);
    const RecordFile nothing{dir.path + "/EMPTY.DAT", true, 0};
    write_record_file(nothing.path, 0, DATA_RECORD_LEN);
    const int expected = way == Way::send ? SEND_UNANSWERED : RECEIVE_NOTHING;
    Row row = run_against_terminal(
        named_row(what, true), terminal, [&] { return line.b; },
        ostrel_measured(programs, dir, way, nothing, rate.baud), expected, false);
    count_line(row, line, rate.baud);
    row.needed_s.reset();
    return row;
}

Row ostrel_aborted(const Programs& programs, Workspace& work, const RecordFile& file, LineRate rate,
                   std::chrono::milliseconds press_after, const std::string& what) {
    const RunDir dir = next_run(work);
    SimulatedLine line;
    if (!start_line(programs.line, rate.baud, rate.latency_ms, log_of(dir, "line"), line)) {
        return failed_row(what, "cannot start " + programs.line);
    }
    return stopped_on_line(
        line, rate, named_row(what, false),
        terminal_on_line(programs, dir, line, rate, terminal_role(dir, Way::receive, file)),
        ostrel_start(programs, dir, Way::receive, file, line.b, rate.baud),
        {press_after, SIGINT, ABORTED, true});
}

Row ostrel_flooded(const Programs& programs, Workspace& work, Way way, const std::string& kind,
                   std::optional<std::chrono::milliseconds> press_after, const std::string& what) {
    const RunDir dir = next_run(work);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return failed_row(what, "no pipe for flooding_peer's device");
    }
    Child peer;
    const bool flooding = start_child(
        {{programs.flooder, kind}, NO_STREAM, out[1], log_of(dir, "flooding_peer"), ""}, peer);
    close(out[1]);
    const std::string device = flooding ? read_output_line(out[0]) : "";
    close(out[0]);
    const RecordFile file{dir.path + "/STOCK.DAT", true, 1};
    write_record_file(file.path, 1, DATA_RECORD_LEN);
    Child child;
    if (device.empty() ||
        !start_child(ostrel_start(programs, dir, way, file, device, DIRECT_BAUD), child)) {
        if (flooding) {
            kill(peer.pid, SIGTERM);
            wait_child(peer);
        }
        return failed_row(what, "cannot start the transfer");
    }
    const int expected = press_after        ? ABORTED
                         : way == Way::send ? SEND_UNANSWERED
                                            : RECEIVE_NOTHING;
    BenchClock::time_point from = child.started;
    if (press_after) {
        std::this_thread::sleep_for(*press_after);
        from = BenchClock::now();
        kill(child.pid, SIGINT);
    }
    const PairEnd end = finish_pair(child, peer, expected, false);
    Row row = named_row(what, !press_after);
    row.measured_s = seconds_between(from, end.measured.ended);
    row.costs = {{"ostrel", end.measured.cpu_s, end.measured.peak_kb}};
    row.failure = exit_failure("ostrel", end.measured, expected);
    return row;
}

Row ostrel_looping(const Programs& programs, Workspace& work, LineRate rate, Millis wait_ms,
                   const std::string& what) {
    const RunDir dir = next_run(work);
    SimulatedLine line;
    if (!start_line(programs.line, rate.baud, rate.latency_ms, log_of(dir, "line"), line)) {
        return failed_row(what, "cannot start " + programs.line);
    }
    ChildStart loop = ostrel_start(programs, dir, Way::receive, {}, line.b, rate.baud);
    loop.argv.insert(loop.argv.begin() + 2, "--loop");
    // As a service manager stops it: a loop that waits ends at once, with 0.
    return stopped_on_line(line, rate, named_row(what, true),
                           silent_terminal(programs, dir, line, rate), loop,
                           {std::chrono::milliseconds(wait_ms), SIGTERM, NORMAL_END, false});
}

Row ostrel_awaiting_port(const Programs& programs, Workspace& work, const std::string& port,
                         Millis wait_ms, const std::string& what) {
    const RunDir dir = next_run(work);
    ChildStart loop = ostrel_start(programs, dir, Way::receive, {}, port, DIRECT_BAUD);
    loop.argv.insert(loop.argv.begin() + 2, "--loop");
    Row row = named_row(what, true);
    stopped_by_signal(row, loop, {std::chrono::milliseconds(wait_ms), SIGTERM, NORMAL_END, false},
                      nullptr);
    return row;
}

Row ostrel_direct(const Programs& programs, Workspace& work, Way way, const RecordFile& file,
                  const std::string& what) {
    const RunDir dir = next_run(work);
    return run_direct(programs, dir, way, file,
                      ostrel_measured(programs, dir, way, file, DIRECT_BAUD), what);
}

Row desktop_direct(const Programs& programs, Workspace& work, const RecordFile& file,
                   const std::string& what) {
    const RunDir dir = next_run(work);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return failed_row(what, "no pipe");
    }
    const std::string settings = dir.path + "/desktop.ini";
    const Measured desktop{"desktop", [&](const std::string& device) {
                               write_desktop_settings(settings, device);
                               ChildStart start;
                               start.argv = {programs.desktop, settings, dir.in + "/(FILE)"};
                               start.out = fds[1];
                               start.log = log_of(dir, "desktop");
                               return start;
                           }};
    Row row = run_direct(programs, dir, Way::receive, file, desktop, what);
    close(fds[1]);
    // The CPU of the command alone, as the program tells it.
    const std::string command_cpu = read_output_line(fds[0]);
    close(fds[0]);
    if (row.failure.empty() && command_cpu.empty()) {
        row.failure = "the desktop program did not tell its CPU";
    } else if (!command_cpu.empty() && !row.costs.empty()) {
        row.costs.front().cpu_s = std::stod(command_cpu);
    }
    return row;
}

Row floor_direct(const Programs& programs, Workspace& work, bool texts_from_pc, long exchanges,
                 int text_length, const std::string& what) {
    const RunDir dir = next_run(work);
    ChildStart start;
    start.argv = {programs.floor, std::to_string(exchanges), std::to_string(text_length),
                  "--texts-from", texts_from_pc ? "slave" : "master"};
    start.log = log_of(dir, "floor");
    Row row = named_row(what, false);
    Child child;
    if (!start_child(start, child)) {
        row.failure = "cannot start " + programs.floor;
        return row;
    }
    const ChildEnd end = wait_child(child);
    row.measured_s = seconds_between(child.started, end.ended);
    row.costs = {{"floor", end.cpu_s, end.peak_kb}};
    row.failure = exit_failure("the floor", end, NORMAL_END);
    return row;
}

Row bare_on_line(const Programs& programs, Workspace& work, const RecordFile& file, LineRate rate,
                 const std::string& what) {
    const RunDir dir = next_run(work);
    SimulatedLine line;
    if (!start_line(programs.line, rate.baud, rate.latency_ms, log_of(dir, "line"), line)) {
        return failed_row(what, "cannot start " + programs.line);
    }
    const Measured bare{"answerer", [&](const std::string& device) {
                            ChildStart start;
                            start.argv = {programs.bare, device, std::to_string(file.records),
                                          std::to_string(DATA_HEADING_LEN),
                                          std::to_string(DATA_TEXT_LEN)};
                            start.log = log_of(dir, "answerer");
                            return start;
                        }};
    Row row = run_against_terminal(
        named_row(what, false),
        terminal_on_line(programs, dir, line, rate, terminal_role(dir, Way::receive, file)),
        [&] { return line.b; }, bare, NORMAL_END, true);
    const LineCounts counts = count_line(row, line, rate.baud);
    row.turnarounds = {turnaround_of("answerer", counts.b_answers),
                       turnaround_of("terminal", counts.a_answers)};
    return row;
}

Row zmodem_on_line(const Programs& programs, Workspace& work, const RecordFile& file, LineRate rate,
                   const std::string& what) {
    const RunDir dir = next_run(work);
    SimulatedLine line;
    if (!start_line(programs.line, rate.baud, rate.latency_ms, log_of(dir, "line"), line)) {
        return failed_row(what, "cannot start " + programs.line);
    }
    const int a = open(line.a.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    const int b = open(line.b.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    Row row = named_row(what, false);
    if (a < 0 || b < 0 || !make_raw(a, rate.baud) || !make_raw(b, rate.baud)) {
        row.failure = "cannot set up the line's ends";
    } else {
        row = run_zmodem(row, dir, file, a, b);
    }
    close(a);
    close(b);
    count_line(row, line, rate.baud);
    return row;
}

Row zmodem_direct(Workspace& work, const RecordFile& file, const std::string& what) {
    const RunDir dir = next_run(work);
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        return failed_row(what, "cannot create a pseudo-terminal");
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    Row row = named_row(what, false);
    if (!make_raw(master, DIRECT_BAUD) || !make_raw(slave, DIRECT_BAUD)) {
        row.failure = "cannot set up the pseudo-terminal";
    } else {
        row = run_zmodem(row, dir, file, master, slave);
    }
    close(master);
    close(slave);
    return row;
}
