#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// A program of this build run as a real process.
struct Finished {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
    double cpu_seconds = 0.0;  // user and system time the process used
    long peak_rss_kb = 0;      // its largest resident set
};

std::string program_path(const std::string& name);  // in the build's bin folder

// The lines of a program's output, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// Runs to the end with no standard input.
Finished run_program(const std::vector<std::string>& argv);

// Runs to the end with standard error on a pseudo-terminal, as a user at a terminal sees it.
// environment: NAME=VALUE entries that replace or add to this process's own. on_error, when
// given, sees everything written to standard error so far, each time more comes, with the
// process's id (to press Ctrl-C at the right moment).
using ErrorWatch = std::function<void(const std::string& err, pid_t pid)>;
Finished run_on_terminal(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment = {},
                         const ErrorWatch& on_error = {});

// Whether the process has the file open, as its descriptors in /proc tell.
bool has_open(pid_t pid, const std::string& path);

// The seconds of CPU (user and system) that the running process has used, as /proc tells; -1
// once it is gone.
double cpu_seconds_of(pid_t pid);

// A program left running in the background, its standard output read line by line.
class Background {
  public:
    explicit Background(const std::vector<std::string>& argv);
    ~Background();  // ends it if it still runs
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    // The next line of standard output; "" at its end, or when none came within timeout_ms
    // (negative: no limit).
    std::string read_line(int timeout_ms = -1);
    // The same for standard error.
    std::string read_error_line(int timeout_ms = -1);
    // Reads standard output, or standard error, up to a line that holds `text`, for at most
    // timeout_ms; whether it came. Every line read goes into `seen`, for a failure's message.
    bool await_line(const std::string& text, int timeout_ms, std::string& seen);
    bool await_error_line(const std::string& text, int timeout_ms, std::string& seen);
    Finished wait();  // the rest of its output and its status
    void stop();      // SIGKILL, as a pulled cable or a crashed terminal
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
};
