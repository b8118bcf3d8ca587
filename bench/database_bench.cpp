// What storing a data file's records costs: the largest file a send takes, 32767 records of 250
// bytes (five fields of 50), into SQLite and into PostgreSQL and back again, beside the CSV
// export and import of the same file; and a CSV import fed a line without end, which is refused
// at the longest row a record can take.
//   database_bench [--bin DIR] [--work DIR]
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <thread>

#include "bench/child_process.h"
#include "bench/postgres_server.h"
#include "bench/record_files.h"
#include "bench/result_table.h"
#include "bench/work_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int RECORDS = 32767;
constexpr int RECORD_LEN = 250;
constexpr const char* FIELDS = "50,50,50,50,50";
constexpr int ROUNDS = 3;  // each figure is the median of this many runs
constexpr std::size_t ENDLESS_BYTES = std::size_t{1} << 30;
constexpr std::size_t FEED_PIECE = std::size_t{1} << 20;
constexpr int REFUSED_ROW = 6;  // the result of a row longer than a record can be

struct Run {
    double seconds = 0;
    ProgramCost cost;
    int status = -1;
};

Run run_ostrel(const std::string& ostrel, std::vector<std::string> arguments,
               const std::string& log) {
    arguments.insert(arguments.begin(), ostrel);
    Child child;
    Run run;
    if (!start_child({arguments, NO_STREAM, NO_STREAM, log, {}}, child)) {
        return run;
    }
    const ChildEnd end = wait_child(child);
    run.seconds = seconds_between(child.started, end.ended);
    run.cost = {"ostrel", end.cpu_s, end.peak_kb};
    run.status = end.status;
    return run;
}

// The median of the rounds by their time, after `prepare` has set the scene for each.
Row measured(const std::string& what, const std::function<void()>& prepare,
             const std::function<Run()>& one, int expected = 0) {
    std::vector<Run> runs;
    for (int round = 0; round < ROUNDS; ++round) {
        prepare();
        runs.push_back(one());
    }
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    const Run& median = runs[ROUNDS / 2];
    Row row;
    row.what = what;
    row.measured_s = median.seconds;
    row.costs = {median.cost};
    for (const Run& run : runs) {
        if (run.status != expected) {
            row.failure = "exit status " + std::to_string(run.status);
        }
    }
    return row;
}

// A CSV import that reads from a pipe fed without end: how much it holds before it refuses.
Run endless_import(const std::string& ostrel, const std::string& work, const std::string& start,
                   const std::string& log) {
    const std::string pipe = work + "/ENDLESS.CSV";
    fs::remove(pipe);
    mkfifo(pipe.c_str(), 0600);
    std::thread feed([&] {
        const int fd = open(pipe.c_str(), O_WRONLY);
        std::string piece = start + std::string(FEED_PIECE - start.size(), 'x');
        for (std::size_t fed = 0; fd >= 0 && fed < ENDLESS_BYTES; fed += piece.size()) {
            if (write(fd, piece.data(), piece.size()) < 0) {
                break;
            }
            piece.assign(FEED_PIECE, 'x');
        }
        close(fd);
    });
    Run run = run_ostrel(ostrel,
                         {"import", pipe, "-o", work + "/refused/STOCK.DAT", "--fields", FIELDS,
                          "--no-header", "--settings", work + "/ostrel.ini"},
                         log);
    feed.join();
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("The cost of storing a data file's records in databases, beside CSV");
    std::string bin = "build-bench/bin";
    std::string work;
    app.add_option("--bin", bin, "Where ostrel is");
    app.add_option("--work", work,
                   "A folder to work in, emptied (default: a temporary one, removed when all went "
                   "well)");
    CLI11_PARSE(app, argc, argv);
    const bool own_work = work.empty();
    if (own_work) {
        work = make_work_folder("ostrel-database-bench");
        if (work.empty()) {
            std::cerr << "database_bench: cannot make a work folder\n";
            return 1;
        }
    }
    // The pipe's reader goes as soon as it refuses the line.
    signal(SIGPIPE, SIG_IGN);

    fs::remove_all(work);
    for (const char* folder : {"", "/csv", "/sqlite", "/postgresql", "/refused"}) {
        fs::create_directories(work + folder);
    }
    const std::string ostrel = fs::absolute(bin + "/ostrel").string();
    const std::string log = work + "/bench.log";
    const std::string file = work + "/STOCK.DAT";
    const std::string settings = work + "/ostrel.ini";
    if (!write_record_file(file, RECORDS, RECORD_LEN)) {
        std::cerr << "database_bench: cannot write " << file << '\n';
        return 1;
    }
    std::ofstream(work + "/STOCK.FLD") << "fields 50 50 50 50 50\r\n";
    PostgresServer server(work);
    if (!server.ready()) {
        std::cerr << "database_bench: " << server.why() << '\n';
        return 1;
    }
    const std::string sqlite = "sqlite:" + work + "/site.db";
    const std::string postgresql = server.url();
    const std::string size = std::to_string(RECORDS) + " x " + std::to_string(RECORD_LEN) + " B";
    const auto nothing = [] {};
    const auto ostrel_run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--settings", settings});
        return [&, arguments] { return run_ostrel(ostrel, arguments, log); };
    };
    const auto back = [&](const std::string& folder) {
        return [&, folder] { fs::remove(work + folder + "/STOCK.DAT"); };
    };

    std::vector<Row> rows;
    rows.push_back(measured("CSV: export, " + size, nothing,
                            ostrel_run({"export", file, "-o", work + "/STOCK.CSV"})));
    rows.push_back(measured(
        "SQLite: export --to, " + size, [&] { fs::remove(work + "/site.db"); },
        ostrel_run({"export", file, "--to", sqlite})));
    rows.push_back(measured(
        "PostgreSQL: export --to (COPY), " + size,
        [&] { server.run_sql("DROP TABLE IF EXISTS stock, ostrel_transfers"); },
        ostrel_run({"export", file, "--to", postgresql})));
    rows.push_back(measured("CSV: import, " + size, back("/csv"),
                            ostrel_run({"import", work + "/STOCK.CSV", "-o",
                                        work + "/csv/STOCK.DAT", "--fields", FIELDS})));
    rows.push_back(measured("SQLite: import --from, " + size, back("/sqlite"),
                            ostrel_run({"import", "--from", sqlite, "--table", "stock", "-o",
                                        work + "/sqlite/STOCK.DAT", "--fields", FIELDS})));
    rows.push_back(measured("PostgreSQL: import --from, " + size, back("/postgresql"),
                            ostrel_run({"import", "--from", postgresql, "--table", "stock", "-o",
                                        work + "/postgresql/STOCK.DAT", "--fields", FIELDS})));
    for (const char* folder : {"/csv", "/sqlite", "/postgresql"}) {
        if (!same_contents(file, work + folder + "/STOCK.DAT")) {
            Row differs;
            differs.what = std::string("the file imported from ") + (folder + 1);
            differs.failure = "not the exported file";
            rows.push_back(differs);
        }
    }
    rows.push_back(measured(
        "CSV: import of a line of 1 GiB without end (refused)", nothing,
        [&] { return endless_import(ostrel, work, "", log); }, REFUSED_ROW));
    rows.push_back(measured(
        "CSV: import of a quote of 1 GiB never closed (refused)", nothing,
        [&] { return endless_import(ostrel, work, "\"", log); }, REFUSED_ROW));
    // Each database's figure beside the CSV's of the same direction, measured in the same run.
    const auto beside = [&](std::size_t row, std::size_t csv, const char* peer) {
        if (rows[csv].measured_s > 0) {
            rows[row].time_against = Against{peer, rows[row].measured_s / rows[csv].measured_s};
        }
    };
    beside(1, 0, "CSV export");
    beside(2, 0, "CSV export");
    beside(4, 3, "CSV import");
    beside(5, 3, "CSV import");
    print_table(rows, std::cout);
    server.stop();
    const bool failed =
        std::any_of(rows.begin(), rows.end(), [](const Row& row) { return !row.failure.empty(); });
    if (!failed && own_work) {
        fs::remove_all(work);
    }
    return failed ? 1 : 0;
}
