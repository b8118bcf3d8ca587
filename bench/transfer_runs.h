#pragma once

// The runs of the transfer benchmark. Each starts its programs, measures them and checks that
// the transfer did what it should; a run that did not says so in its row.
#include <chrono>
#include <optional>
#include <string>

#include "bench/result_table.h"
#include "serial/clock.h"

struct Programs {
    std::string ostrel;
    std::string terminal;
    std::string line;
    std::string bare;     // bare_answerer
    std::string floor;    // stop_and_wait_floor
    std::string desktop;  // desktop_transfer; empty where the desktop program is not built
    std::string flooder;  // flooding_peer
};

// Where the runs keep their files: each run gets a fresh folder for what it receives and logs.
struct Workspace {
    std::string root;
    int runs = 0;
};

struct RecordFile {
    std::string path;  // named as the terminal knows it, such as .../STOCK.DAT
    bool data = true;  // a data file of 254-byte records, else a program file
    int records = 0;
};

enum class Way { send, receive };

struct LineRate {
    int baud = 19200;
    int latency_ms = 0;
};

// Ours through the simulated line, against the simulated terminal; what ours receives goes into
// a folder that holds `files_in_folder` files already.
Row ostrel_on_line(const Programs& programs, Workspace& work, Way way, const RecordFile& file,
                   LineRate rate, const std::string& what, int files_in_folder = 0);
// The simulated terminal sending a data file to bare_answerer through the simulated line: what
// the line and the terminal cost without ostrel.
Row bare_on_line(const Programs& programs, Workspace& work, const RecordFile& file, LineRate rate,
                 const std::string& what);
// sz sending to rz through the simulated line.
Row zmodem_on_line(const Programs& programs, Workspace& work, const RecordFile& file, LineRate rate,
                   const std::string& what);
// Ours waiting out a terminal that never answers (send) or never sends (receive).
Row ostrel_waiting(const Programs& programs, Workspace& work, Way way, LineRate rate,
                   const std::string& what);
// Ours receiving through the simulated line, stopped with Ctrl-C (its Abort) `press_after` from
// its start; measured from the press to the end of the transfer.
Row ostrel_aborted(const Programs& programs, Workspace& work, const RecordFile& file, LineRate rate,
                   std::chrono::milliseconds press_after, const std::string& what);
// Ours against flooding_peer on a port of that kind ("pty" or "socket"): until its time-out
// (51, 52), or stopped with Ctrl-C `press_after` from its start and measured from the press to
// its end (90).
Row ostrel_flooded(const Programs& programs, Workspace& work, Way way, const std::string& kind,
                   std::optional<std::chrono::milliseconds> press_after, const std::string& what);
// Ours in the receive loop for wait_ms with no terminal calling, then stopped with SIGTERM.
Row ostrel_looping(const Programs& programs, Workspace& work, LineRate rate, Millis wait_ms,
                   const std::string& what);
// The same while its port is not there (a device's name that nothing has, or a terminal server
// that refuses), with no line and no terminal.
Row ostrel_awaiting_port(const Programs& programs, Workspace& work, const std::string& port,
                         Millis wait_ms, const std::string& what);
// Ours over the simulated terminal's own pseudo-terminal, with no line between.
Row ostrel_direct(const Programs& programs, Workspace& work, Way way, const RecordFile& file,
                  const std::string& what);
// The desktop program's Receive command the same way; its CPU is that of the command alone.
Row desktop_direct(const Programs& programs, Workspace& work, const RecordFile& file,
                   const std::string& what);
// The floor of both: `exchanges` texts of `text_length` bytes over a pseudo-terminal pair, each
// answered with one byte, the texts written on the side that the PC opens (the slave) when
// `texts_from_pc`, else on the terminal's.
Row floor_direct(const Programs& programs, Workspace& work, bool texts_from_pc, long exchanges,
                 int text_length, const std::string& what);
// sz and rz on the two sides of one pseudo-terminal pair.
Row zmodem_direct(Workspace& work, const RecordFile& file, const std::string& what);
