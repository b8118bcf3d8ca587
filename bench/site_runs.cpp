#include "bench/site_runs.h"

#include <signal.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "bench/run_pieces.h"

namespace {

// A hundred terminals take longer than one to open their lines and be ready.
constexpr auto SITE_SETTLE = std::chrono::seconds(2);

struct Port {
    RunDir dir;
    SimulatedLine line;
    Child terminal;
    Child receiver;
    ChildEnd receiver_end;
};

ChildStart receiver_start(const Programs& programs, const Port& port, const RecordFile& file,
                          LineRate rate, SiteReceiver receiver) {
    ChildStart start;
    if (receiver == SiteReceiver::bare) {
        start.argv = {programs.bare, port.line.b, std::to_string(file.records),
                      std::to_string(DATA_HEADING_LEN), std::to_string(DATA_TEXT_LEN)};
        start.log = log_of(port.dir, "answerer");
    } else {
        start = ostrel_start(programs, port.dir, Way::receive, file, port.line.b, rate.baud);
        if (receiver == SiteReceiver::ostrel_loop) {
            start.argv.insert(start.argv.begin() + 2, "--loop");
        }
    }
    // Hundreds of programs at once: a watch of each one's memory would load the machine more
    // than some of them.
    start.watch_memory = false;
    return start;
}

// The port's line, and its terminal ready to send.
bool start_port(const Programs& programs, Port& port, const RecordFile& file, LineRate rate) {
    if (!start_line(programs.line, rate, log_of(port.dir, "line"), port.line, false)) {
        return false;
    }
    ChildStart terminal = terminal_on_line(programs, port.dir, port.line, rate,
                                           terminal_role(port.dir, Way::receive, file));
    terminal.watch_memory = false;
    return start_child(terminal, port.terminal);
}

// Ends what was started of the site after a failure.
void stop_all(std::vector<Port>& ports) {
    for (Port& port : ports) {
        for (Child* child : {&port.receiver, &port.terminal}) {
            if (child->pid > 0) {
                kill(child->pid, SIGTERM);
                wait_child(*child);
                child->pid = -1;
            }
        }
        if (port.line.child.pid > 0) {
            LineCounts ignored;
            stop_line(port.line, ignored);
        }
    }
}

}  // namespace

Row site_on_lines(const Programs& programs, Workspace& work, const RecordFile& file, LineRate rate,
                  int ports, SiteReceiver receiver, const std::string& what) {
    std::vector<Port> site(static_cast<std::size_t>(ports));
    for (Port& port : site) {
        port.dir = next_run(work);
        if (!start_port(programs, port, file, rate)) {
            stop_all(site);
            return failed_row(what, "cannot start the lines and the terminals");
        }
    }
    std::this_thread::sleep_for(SITE_SETTLE);
    for (Port& port : site) {
        if (!start_child(receiver_start(programs, port, file, rate, receiver), port.receiver)) {
            stop_all(site);
            return failed_row(what, "cannot start the receivers");
        }
    }
    Row row = named_row(what, false);
    row.many = true;
    ProgramCost receivers{receiver == SiteReceiver::bare ? "answerers" : "ostrel"};
    for (std::size_t i = 0; i < site.size(); ++i) {
        Port& port = site[i];
        if (receiver == SiteReceiver::ostrel_loop) {
            // The terminal ends after its transfer; the loop would wait for the next one.
            wait_child(port.terminal);
            kill(port.receiver.pid, SIGTERM);
            port.receiver_end = wait_child(port.receiver);
        } else {
            port.receiver_end = wait_child(port.receiver);
            wait_child(port.terminal);
        }
        receivers.cpu_s += port.receiver_end.cpu_s;
        receivers.wakeups += port.receiver_end.wakeups;
        if (row.failure.empty()) {
            row.failure = exit_failure("the receiver of port " + std::to_string(i + 1),
                                       port.receiver_end, NORMAL_END);
        }
    }
    const auto first = std::min_element(site.begin(), site.end(), [](const Port& a, const Port& b) {
        return a.receiver.started < b.receiver.started;
    });
    const auto last = std::max_element(site.begin(), site.end(), [](const Port& a, const Port& b) {
        return a.receiver_end.ended < b.receiver_end.ended;
    });
    row.measured_s = seconds_between(first->receiver.started, last->receiver_end.ended);
    row.costs = {receivers};
    row.texts = static_cast<std::uint64_t>(file.records) * site.size();
    for (Port& port : site) {
        LineCounts counts;
        stop_line(port.line, counts);
        if (receiver != SiteReceiver::bare) {
            check_file(row, file, port.dir);
        }
    }
    return row;
}
