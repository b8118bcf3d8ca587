#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/frontend.h"
#include "base/stop_request.h"

// A program that a command runs after a transfer: started directly, never through a shell, so
// that no text it is given (a name that came from the terminal) is ever read as a command.

// How long a program has to end once a stop has been passed on to it, before it is killed: a
// service manager waits longer than this for the whole receiver (systemd 90 s).
inline constexpr std::int64_t PROGRAM_STOP_GRACE_MS = 10000;

// Why a program that was asked to stop was killed.
enum class ProgramKill : std::uint8_t {
    none,
    grace_over,   // it was still running PROGRAM_STOP_GRACE_MS after the stop
    second_stop,  // a second stop came while it was given its time
};

struct ProgramExit {
    bool started = false;
    int status = 0;        // its exit status, or 128 + the number of the signal that ended it
    int signal = 0;        // the signal that ended it, or 0
    int error_number = 0;  // why it could not be started
    ProgramKill killed = ProgramKill::none;
};

using EnvironmentVariables = std::vector<std::pair<std::string, std::string>>;

// Why the text names no program that can be started (a path to one, or a name that the system
// finds where it looks for programs, the PATH), for a cause line: "no such program", "a folder,
// not a program", "may not be run: it has no run permission for you". Empty when it names one.
std::string program_fault(const std::string& program);

// Runs the program with the one argument and the variables added to this process's environment
// (replacing those of the same names), and waits for its end with the front end served: a stop
// asked for meanwhile (Ctrl-C, SIGTERM, SIGHUP) goes into `stop` and is passed on to it (SIGTERM;
// on Windows it shares the console's Ctrl-C), and its end is awaited for PROGRAM_STOP_GRACE_MS at
// most, or until a second stop comes; then it is killed.
ProgramExit run_program(const std::string& program, const std::string& argument,
                        const EnvironmentVariables& variables, Frontend& frontend,
                        StopRequest& stop);
