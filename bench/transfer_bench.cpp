// Ostrel's transfers beside ZMODEM (sz and rz) through the simulated line: the bytes each puts
// on the line, the time those bytes need at the line's rate against the time measured, and what
// the programs cost in CPU and memory; also the cost of waiting for a terminal that does not
// answer or does not call (the receive loop), of the loop waiting for its port, the raw speed
// over a pseudo-terminal pair with no line between, a site of many ports at once, and how long
// the program takes to start.
//   transfer_bench [--bin DIR] [--work DIR] [rates] [bursts] [site] [latency] [idle] [abort]
//                  [flood] [raw] [folder] [start]
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <thread>

#include "bench/loopback_port.h"
#include "bench/record_files.h"
#include "bench/site_runs.h"
#include "bench/start_runs.h"
#include "bench/transfer_runs.h"
#include "bench/work_folder.h"

namespace fs = std::filesystem;

namespace {

struct RateCase {
    int baud;
    int records;
};
constexpr RateCase RATE_CASES[] = {{19200, 200}, {115200, 2000}};
// A line that hands its bytes over in irregular bursts of a few, as some adapters and terminal
// servers do.
constexpr RateCase BURST_CASE = {115200, 2000};
constexpr int MOST_BURST = 8;
// A site: this many ports receiving at once.
constexpr int SITE_PORTS = 100;
constexpr RateCase SITE_CASE = {115200, 200};
constexpr int START_ROUNDS = 21;
constexpr int LATENCY_BAUD = 115200;
constexpr int LATENCY_RECORDS = 2000;
constexpr int USB_LATENCY_MS = 16;  // what common USB-serial chips hold received bytes by default
constexpr int LOW_LATENCY_MS = 1;
constexpr int LARGEST_FILE = 32767;
// Over a pseudo-terminal pair the figures swing most: each is the median of this many rounds,
// the programs taking turns within a round.
constexpr int RAW_ROUNDS = 3;
// The exchanges of a transfer: ENQ, the heading, one per record, EOT.
constexpr int EXCHANGES_BESIDE_RECORDS = 3;
constexpr int FLOOR_TEXT_LEN = 262;     // a data text of one 254-byte record with BCC and serial
constexpr Millis LOOP_WAIT_MS = 30000;  // as long as the single receive waits
// A USB adapter's name while it is unplugged: udev has removed the folder with the last adapter.
constexpr const char* ABSENT_ADAPTER = "/dev/serial/by-id/usb-Bench_Absent_Adapter-if00-port0";

// Abort at a low rate, where a text takes seconds: the press lands in the middle of the first
// data text, which starts within the terminal's first answer time and lasts 8.7 s.
constexpr int ABORT_BAUD = 300;
constexpr auto ABORT_PRESS_AFTER = std::chrono::seconds(6);

// A far end that floods the line: Ctrl-C once the PC has read it for a while.
constexpr auto FLOOD_PRESS_AFTER = std::chrono::seconds(1);

// A receive into a folder that a site has filled over the years, against one into an empty one:
// the heading's answer, the longest of the turnarounds, must not grow with it.
constexpr int FULL_FOLDER_FILES = 50000;
constexpr int FOLDER_BAUD = 19200;

const std::vector<std::string> GROUPS = {"rates", "bursts", "site", "latency", "idle",
                                         "abort", "flood",  "raw",  "folder",  "start"};

struct Files {
    RecordFile data;
    RecordFile program;
};

struct Bench {
    Programs programs;
    Workspace work;
    std::vector<Row> rows;
    std::vector<std::string> notes;  // printed below the table
};

// The data file and the program file of `records` records, made once per count.
Files files_of(Bench& bench, int records) {
    const std::string dir = bench.work.root + "/files/" + std::to_string(records);
    Files files{{dir + "/STOCK.DAT", true, records}, {dir + "/PROG.PD3", false, records}};
    if (!fs::exists(files.data.path)) {
        fs::create_directories(dir);
        write_record_file(files.data.path, records, DATA_RECORD_LEN);
        write_record_file(files.program.path, records, PROGRAM_RECORD_LEN);
    }
    return files;
}

void announce(const std::string& what) {
    std::cerr << "transfer_bench: " << what << '\n';
}

void add_ours(Bench& bench, const std::string& what, Way way, const RecordFile& file,
              LineRate line) {
    announce(what);
    bench.rows.push_back(ostrel_on_line(bench.programs, bench.work, way, file, line, what));
}

void add_zmodem(Bench& bench, const std::string& what, const RecordFile& file, LineRate line) {
    announce(what);
    bench.rows.push_back(zmodem_on_line(bench.programs, bench.work, file, line, what));
}

std::string records_text(int records, int length) {
    return std::to_string(records) + " x " + std::to_string(length) + " B";
}

bool both_ran(const Row& row, const Row& peer) {
    return row.failure.empty() && peer.failure.empty();
}

void time_against(Row& row, const Row& peer, const std::string& name) {
    if (both_ran(row, peer) && peer.measured_s > 0) {
        row.time_against = Against{name, row.measured_s / peer.measured_s};
    }
}

// Against the CPU of the peer row's program of that name, shown as `label` (the name, when none).
void cpu_against(Row& row, const Row& peer, const std::string& name,
                 const std::string& label = {}) {
    for (const ProgramCost& cost : peer.costs) {
        if (cost.name == name && both_ran(row, peer) && cost.cpu_s > 0 && !row.costs.empty()) {
            row.cpu_against =
                Against{label.empty() ? name : label, row.costs.front().cpu_s / cost.cpu_s};
        }
    }
}

void run_rates(Bench& bench) {
    for (const RateCase& rate : RATE_CASES) {
        const Files files = files_of(bench, rate.records);
        const LineRate line{rate.baud, 0};
        const std::string at = std::to_string(rate.baud) + ": ";
        const std::string data = records_text(rate.records, DATA_RECORD_LEN);
        const std::size_t first = bench.rows.size();
        add_ours(bench, at + "data file sent, " + data, Way::send, files.data, line);
        add_ours(bench, at + "data file received, " + data, Way::receive, files.data, line);
        const std::string floor = at + "the same received by bare_answerer (ACK by length)";
        announce(floor);
        bench.rows.push_back(bare_on_line(bench.programs, bench.work, files.data, line, floor));
        add_ours(bench, at + ".PD3 sent, " + records_text(rate.records, PROGRAM_RECORD_LEN),
                 Way::send, files.program, line);
        add_zmodem(bench, at + "ZMODEM sz to rz, the data file", files.data, line);
        Row& sent = bench.rows[first];
        Row& received = bench.rows[first + 1];
        const Row& bare = bench.rows[first + 2];
        const Row& zmodem = bench.rows[first + 4];
        // The same bytes on the same line: the answerer's time is the floor of both directions.
        time_against(sent, bare, "answerer");
        time_against(received, bare, "answerer");
        cpu_against(received, zmodem, "rz");
    }
}

// The rates' transfer at 115200 on a line that hands its bytes over in bursts of 1 to
// MOST_BURST, of random sizes: a program that wakes for what the device has wakes less often.
void run_bursts(Bench& bench) {
    const Files files = files_of(bench, BURST_CASE.records);
    const LineRate line{BURST_CASE.baud, 0, MOST_BURST};
    const std::string at = std::to_string(BURST_CASE.baud) + ", in bursts of 1 to " +
                           std::to_string(MOST_BURST) + " bytes: ";
    const std::string data = records_text(BURST_CASE.records, DATA_RECORD_LEN);
    const std::size_t first = bench.rows.size();
    add_ours(bench, at + "data file sent, " + data, Way::send, files.data, line);
    add_ours(bench, at + "data file received, " + data, Way::receive, files.data, line);
    add_zmodem(bench, at + "ZMODEM sz to rz, the data file", files.data, line);
    cpu_against(bench.rows[first + 1], bench.rows[first + 2], "rz");
}

// A site's ports all at once, each with its line and its terminal: the bare answerers first, as
// the floor of the same machine's load, then ours, once and in the loop.
void run_site(Bench& bench) {
    const Files files = files_of(bench, SITE_CASE.records);
    const LineRate line{SITE_CASE.baud, 0};
    const std::string at = "site of " + std::to_string(SITE_PORTS) + " ports at once, " +
                           std::to_string(SITE_CASE.baud) + ", " +
                           records_text(SITE_CASE.records, DATA_RECORD_LEN) + " each: ";
    struct SiteRun {
        SiteReceiver receiver;
        const char* what;
    };
    const SiteRun runs[] = {
        {SiteReceiver::bare, "received by bare_answerer"},
        {SiteReceiver::ostrel, "received by ostrel receive"},
        {SiteReceiver::ostrel_loop, "received by ostrel receive --loop"},
    };
    const std::size_t first = bench.rows.size();
    for (const SiteRun& run : runs) {
        announce(at + run.what);
        bench.rows.push_back(site_on_lines(bench.programs, bench.work, files.data, line, SITE_PORTS,
                                           run.receiver, at + run.what));
    }
    for (std::size_t i = first + 1; i < bench.rows.size(); ++i) {
        time_against(bench.rows[i], bench.rows[first], "answerers");
    }
}

void run_latency(Bench& bench) {
    const Files files = files_of(bench, LATENCY_RECORDS);
    const std::string data = records_text(LATENCY_RECORDS, DATA_RECORD_LEN);
    for (const int latency : {USB_LATENCY_MS, LOW_LATENCY_MS}) {
        const LineRate line{LATENCY_BAUD, latency};
        const std::string at =
            std::to_string(LATENCY_BAUD) + " + " + std::to_string(latency) + " ms latency: ";
        add_ours(bench, at + "data file sent, " + data, Way::send, files.data, line);
        add_ours(bench, at + "data file received, " + data, Way::receive, files.data, line);
        // A streaming protocol waits for no answer per block: once is enough to show it.
        if (latency == USB_LATENCY_MS) {
            add_zmodem(bench, at + "ZMODEM sz to rz, the data file", files.data, line);
        }
    }
}

// A TCP port of 127.0.0.1 that nothing listened on a moment ago: a terminal server that is off.
int closed_local_port() {
    int port = 0;
    if (const int fd = bind_loopback(port); fd >= 0) {
        close(fd);
    }
    return port;
}

// The waits cost next to nothing and take their time from the protocol's time-outs alone, so
// they run side by side. The loop waits for a terminal on each line, and for its port where there
// is none: an adapter's name that nothing has, a terminal server that refuses.
void run_idle(Bench& bench) {
    struct Wait {
        std::string what;
        std::function<Row(Workspace&, const std::string&)> run;
    };
    std::vector<Wait> waits;
    std::size_t idle_loop = 0;  // the row of the loop waiting for a terminal, at the first rate
    Programs& programs = bench.programs;
    for (const RateCase& rate : RATE_CASES) {
        const std::string at = std::to_string(rate.baud) + ": ";
        const LineRate line{rate.baud, 0};
        for (const Way way : {Way::send, Way::receive}) {
            waits.push_back(
                {at + (way == Way::send ? "send to a silent terminal (10 ENQs, result 52)"
                                        : "receive from a terminal that never sends "
                                          "(result 51)"),
                 [&programs, way, line](Workspace& work, const std::string& what) {
                     return ostrel_waiting(programs, work, way, line, what);
                 }});
        }
        if (&rate == &RATE_CASES[0]) {
            idle_loop = waits.size();
        }
        waits.push_back({at + "receive --loop, nobody calls for 30 s, then SIGTERM",
                         [&programs, line](Workspace& work, const std::string& what) {
                             return ostrel_looping(programs, work, line, LOOP_WAIT_MS, what);
                         }});
    }
    const std::size_t first_absent = waits.size();
    for (const auto& [port, what] :
         {std::pair{std::string(ABSENT_ADAPTER), "an adapter's by-id name that nothing has"},
          std::pair{"socket://127.0.0.1:" + std::to_string(closed_local_port()),
                    "a terminal server that refuses"}}) {
        waits.push_back(
            {std::string("receive --loop for its port, ") + what + ", for 30 s, then SIGTERM",
             [&programs, port](Workspace& work, const std::string& row) {
                 return ostrel_awaiting_port(programs, work, port, LOOP_WAIT_MS, row);
             }});
    }
    announce(std::to_string(waits.size()) + " waits for a silent terminal or a port, side by side");
    std::vector<Row> rows(waits.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < waits.size(); ++i) {
        // Each wait has its own run folder, taken before the threads start.
        Workspace work{bench.work.root, bench.work.runs + static_cast<int>(i)};
        threads.emplace_back(
            [&, i, work]() mutable { rows[i] = waits[i].run(work, waits[i].what); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t i = first_absent; i < rows.size(); ++i) {
        cpu_against(rows[i], rows[idle_loop], "ostrel", "idle loop");
    }
    bench.work.runs += static_cast<int>(waits.size());
    bench.rows.insert(bench.rows.end(), rows.begin(), rows.end());
}

// The middle one of each figure over the rounds of one run; the peak memory the highest.
double middle(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

ProgramCost median_cost(const std::vector<ProgramCost>& rounds) {
    ProgramCost cost = rounds.front();
    std::vector<double> cpu;
    std::vector<double> wakeups;
    for (const ProgramCost& round : rounds) {
        cpu.push_back(round.cpu_s);
        wakeups.push_back(static_cast<double>(round.wakeups));
        cost.peak_kb = std::max(cost.peak_kb, round.peak_kb);
    }
    cost.cpu_s = middle(cpu);
    cost.wakeups = static_cast<long>(middle(wakeups));
    return cost;
}

Row median_of(std::vector<Row> rounds) {
    Row row = rounds.front();
    row.what += " (median of " + std::to_string(rounds.size()) + ")";
    std::vector<double> times;
    std::vector<ProgramCost> far_ends;
    for (const Row& round : rounds) {
        times.push_back(round.measured_s);
        if (row.failure.empty()) {
            row.failure = round.failure;
        }
        if (round.far_end) {
            far_ends.push_back(*round.far_end);
        }
    }
    row.measured_s = middle(times);
    for (std::size_t i = 0; i < row.costs.size(); ++i) {
        std::vector<ProgramCost> costs;
        for (const Row& round : rounds) {
            if (i < round.costs.size()) {
                costs.push_back(round.costs[i]);
            }
        }
        row.costs[i] = median_cost(costs);
    }
    if (!far_ends.empty()) {
        row.far_end = median_cost(far_ends);
    }
    return row;
}

constexpr double MICROS_PER_SECOND = 1e6;

// "ostrel 4.00 calls, 24.1 us": one program's share of each exchange, its calls as counted in a
// round of their own, its CPU as in the rounds measured.
std::string exchange_share(const ProgramCost& timed, const ProgramCost& counted, long exchanges) {
    const auto per_exchange = static_cast<double>(exchanges);
    char text[128];
    std::snprintf(text, sizeof text, "%s %.2f system calls, %.1f us", timed.name.c_str(),
                  static_cast<double>(counted.calls) / per_exchange,
                  MICROS_PER_SECOND * timed.cpu_s / per_exchange);
    return text;
}

std::string exchange_note(const Row& timed, const Row& counted, long exchanges) {
    if (!timed.failure.empty() || !counted.failure.empty() || timed.costs.empty() ||
        counted.costs.empty()) {
        return "  " + timed.what + ": not counted";
    }
    std::string note = "  " + timed.what + ": " +
                       exchange_share(timed.costs.front(), counted.costs.front(), exchanges);
    if (timed.far_end && counted.far_end) {
        note += "; " + exchange_share(*timed.far_end, *counted.far_end, exchanges);
    } else {
        note += ", both sides together";
    }
    return note;
}

void run_abort(Bench& bench) {
    const Files files = files_of(bench, 1);
    const std::string what = std::to_string(ABORT_BAUD) +
                             ": Ctrl-C (Abort) during a data text, from the press to the end";
    announce(what);
    bench.rows.push_back(ostrel_aborted(bench.programs, bench.work, files.data, {ABORT_BAUD, 0},
                                        ABORT_PRESS_AFTER, what));
}

// A far end that never pauses, on both kinds of port: Ctrl-C in the middle of the flood, and the
// time-outs waited out in it. One at a time: each flood keeps two cores busy, the PC's and the
// peer's.
void run_flood(Bench& bench) {
    struct FloodRun {
        Way way;
        std::optional<std::chrono::milliseconds> press_after;  // none: until the time-out
        const char* what;
    };
    const FloodRun runs[] = {
        {Way::receive, FLOOD_PRESS_AFTER, "Ctrl-C during a receive, from the press to the end"},
        {Way::send, FLOOD_PRESS_AFTER, "Ctrl-C during a send, from the press to the end"},
        {Way::receive, std::nullopt, "receive until its time-out (result 51)"},
        {Way::send, std::nullopt, "send until its time-out (10 ENQs, result 52)"},
    };
    for (const std::string kind : {"pty", "socket"}) {
        const std::string on = kind == "pty" ? "pty pair, flooded: " : "socket://, flooded: ";
        for (const FloodRun& run : runs) {
            announce(on + run.what);
            bench.rows.push_back(ostrel_flooded(bench.programs, bench.work, run.way, kind,
                                                run.press_after, on + run.what));
        }
    }
}

void run_raw(Bench& bench) {
    const Files files = files_of(bench, LARGEST_FILE);
    const std::string at = "pty pair, no line: ";
    const std::string data = records_text(LARGEST_FILE, DATA_RECORD_LEN);
    const long exchanges = LARGEST_FILE + EXCHANGES_BESIDE_RECORDS;
    const std::string texts =
        std::to_string(exchanges) + " x " + std::to_string(FLOOR_TEXT_LEN) + " B answered by 1 B";
    Programs& programs = bench.programs;
    Workspace& work = bench.work;
    struct Contender {
        std::string what;
        std::function<Row(const std::string& what, bool count_calls)> run;
        std::vector<Row> rounds{};
    };
    std::vector<Contender> contenders = {
        {at + "stop-and-wait floor, " + texts + ", texts from the PC's side",
         [&](const std::string& what, bool count_calls) {
             return floor_direct(programs, work, true, exchanges, FLOOR_TEXT_LEN, what,
                                 count_calls);
         }},
        {at + "data file sent, " + data,
         [&](const std::string& what, bool count_calls) {
             return ostrel_direct(programs, work, Way::send, files.data, what, count_calls);
         }},
        {at + "stop-and-wait floor, " + texts + ", texts from the terminal's side",
         [&](const std::string& what, bool count_calls) {
             return floor_direct(programs, work, false, exchanges, FLOOR_TEXT_LEN, what,
                                 count_calls);
         }},
        {at + "data file received, " + data,
         [&](const std::string& what, bool count_calls) {
             return ostrel_direct(programs, work, Way::receive, files.data, what, count_calls);
         }},
    };
    // The four above once more, their system calls counted: the floor and ours side by side.
    const std::size_t counted = contenders.size();
    if (!programs.desktop.empty()) {
        contenders.push_back({at + "data file received by the desktop program, " + data,
                              [&](const std::string& what, bool) {
                                  return desktop_direct(programs, work, files.data, what);
                              }});
    }
    for (int round = 1; round <= RAW_ROUNDS; ++round) {
        for (Contender& contender : contenders) {
            announce(contender.what + ", round " + std::to_string(round));
            contender.rounds.push_back(contender.run(contender.what, false));
        }
    }
    std::vector<Row> counts;
    for (std::size_t i = 0; i < counted; ++i) {
        announce(contenders[i].what + ", its system calls counted");
        counts.push_back(contenders[i].run(contenders[i].what, true));
    }
    std::vector<Row> rows;
    for (Contender& contender : contenders) {
        rows.push_back(median_of(contender.rounds));
    }
    time_against(rows[1], rows[0], "floor");
    time_against(rows[3], rows[2], "floor");
    if (rows.size() > 4) {
        cpu_against(rows[4], rows[3], "ostrel");
    }
    bench.notes.push_back(
        "\nEach exchange over the pseudo-terminal pair (a text and its answer), as each program "
        "spends it: system calls as strace -c counted them in a round of their own, CPU as in the "
        "rounds above:");
    for (std::size_t i = 0; i < counted; ++i) {
        bench.notes.push_back(exchange_note(rows[i], counts[i], exchanges));
    }
    bench.rows.insert(bench.rows.end(), rows.begin(), rows.end());
    const std::string zmodem = at + "ZMODEM sz to rz, the data file";
    announce(zmodem);
    bench.rows.push_back(zmodem_direct(bench.work, files.data, zmodem));
}

void run_folder(Bench& bench) {
    const Files files = files_of(bench, 1);
    const LineRate line{FOLDER_BAUD, 0};
    const std::string at = std::to_string(FOLDER_BAUD) + ": data file received, " +
                           records_text(1, DATA_RECORD_LEN) + ", into ";
    for (const int files_in_folder : {0, FULL_FOLDER_FILES}) {
        const std::string what =
            at + (files_in_folder == 0
                      ? std::string("an empty folder")
                      : "a folder of " + std::to_string(files_in_folder) + " files");
        announce(what);
        bench.rows.push_back(ostrel_on_line(bench.programs, bench.work, Way::receive, files.data,
                                            line, what, files_in_folder));
    }
}

// From the exec to the port open and its first byte sent, beside a start that does nothing.
void run_start(Bench& bench) {
    const Files files = files_of(bench, 1);
    const std::string rounds = " (median of " + std::to_string(START_ROUNDS) + ")";
    const std::string version = "ostrel --version, from its exec to its end" + rounds;
    announce(version);
    bench.rows.push_back(version_start(bench.programs, START_ROUNDS, version));
    const std::string send =
        "ostrel send, from its exec to its first byte on the port (ENQ), its settings file read" +
        rounds;
    announce(send);
    bench.rows.push_back(
        first_byte_start(bench.programs, bench.work, files.data, START_ROUNDS, send));
    time_against(bench.rows.back(), bench.rows[bench.rows.size() - 2], "--version");
    const long opens = settings_opens(bench.programs, bench.work, files.data);
    bench.notes.push_back("\nThe send of the start-up rows opens its settings file " +
                          (opens < 0 ? std::string("(not counted)") : std::to_string(opens)) +
                          (opens == 1 ? " time" : " times") +
                          " from its exec to its first byte (strace -e trace=openat).");
}

const std::map<std::string, void (*)(Bench&)> RUNS = {
    {"rates", run_rates},   {"bursts", run_bursts}, {"site", run_site},   {"latency", run_latency},
    {"idle", run_idle},     {"abort", run_abort},   {"flood", run_flood}, {"raw", run_raw},
    {"folder", run_folder}, {"start", run_start}};

std::string own_folder() {
    return fs::read_symlink("/proc/self/exe").parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    std::string bin = own_folder();
    std::string work;
    std::vector<std::string> groups;
    CLI::App app("Ostrel's transfers beside ZMODEM through the simulated line", "transfer_bench");
    app.add_option("--bin", bin, "Folder of ostrel, ostrel-terminal, ostrel-line and bare_answerer")
        ->capture_default_str();
    app.add_option(
        "--work", work,
        "Folder for the files and logs (default: a temporary one, removed when all went well)");
    app.add_option("groups", groups, "What to run (default: all)")->check(CLI::IsMember(GROUPS));
    CLI11_PARSE(app, argc, argv);
    if (groups.empty()) {
        groups = GROUPS;
    }
    const bool own_work = work.empty();
    if (own_work) {
        work = make_work_folder("ostrel-bench");
        if (work.empty()) {
            std::cerr << "transfer_bench: cannot make a work folder\n";
            return 1;
        }
    }

    // The desktop program is measured where it was built.
    const std::string desktop = bin + "/desktop_transfer";
    Bench bench{
        {bin + "/ostrel", bin + "/ostrel-terminal", bin + "/ostrel-line", bin + "/bare_answerer",
         bin + "/stop_and_wait_floor", fs::exists(desktop) ? desktop : "", bin + "/flooding_peer"},
        {work, 0},
        {},
        {}};
    for (const std::string& group : GROUPS) {
        if (std::find(groups.begin(), groups.end(), group) != groups.end()) {
            RUNS.at(group)(bench);
        }
    }
    print_table(bench.rows, std::cout);
    for (const std::string& note : bench.notes) {
        std::cout << note << '\n';
    }
    const bool all_ran = std::all_of(bench.rows.begin(), bench.rows.end(),
                                     [](const Row& row) { return row.failure.empty(); });
    if (all_ran && own_work) {
        fs::remove_all(work);
    } else {
        std::cerr << "transfer_bench: files and logs in " << work << '\n';
    }
    return all_ran ? 0 : 1;
}
