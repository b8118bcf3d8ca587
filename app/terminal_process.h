#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The line that the simulated terminal serves: a network port on the loopback interface, which
// every system has and over which each transfer is a connection of its own; or, on systems that
// have them, a pseudo-terminal, which is what a serial device looks like to the program.
enum class TerminalLine { network, pseudo_terminal };

// The simulated terminal as a child process, for the demos and the tests.
class TerminalProcess {
  public:
    TerminalProcess() = default;
    TerminalProcess(const TerminalProcess&) = delete;
    TerminalProcess& operator=(const TerminalProcess&) = delete;
    ~TerminalProcess();  // ends the process if it still runs

    // Starts ostrel-terminal (beside this executable, else on PATH) on a line of its own with the
    // arguments; false when it did not start or printed no device.
    bool start(const std::vector<std::string>& arguments,
               TerminalLine line = TerminalLine::network);
    // The device that the terminal listens on: a socket:// URL, or the pseudo-terminal's path.
    const std::string& device() const { return device_; }
    // Waits for the process to end and returns everything it printed after the device line.
    std::string finish();

  private:
    std::intptr_t process_ = -1;  // the process id, or its handle on Windows
    std::intptr_t output_ = -1;   // the reading end of the pipe of its standard output
    std::string device_;
};

// The words before the caller's that put the terminal on the line.
std::vector<std::string> terminal_line_words(TerminalLine line);

// Where the program of that name (the system's name of ostrel-terminal) is looked for: beside this
// executable, else by its name on the PATH.
std::string terminal_program(const char* name);
