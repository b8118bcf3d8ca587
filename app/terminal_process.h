#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The simulated terminal as a child process on a pseudo-terminal of its own, for the demo.
class TerminalProcess {
  public:
    TerminalProcess() = default;
    TerminalProcess(const TerminalProcess&) = delete;
    TerminalProcess& operator=(const TerminalProcess&) = delete;
    ~TerminalProcess();  // ends the process if it still runs

    // Starts ostrel-terminal (beside this executable, else on PATH) with --pty and the
    // arguments; false when it did not start or printed no device.
    bool start(const std::vector<std::string>& arguments);
    // The pseudo-terminal device that the terminal listens on.
    const std::string& device() const { return device_; }
    // Waits for the process to end and returns everything it printed after the device line.
    std::string finish();

  private:
    pid_t pid_ = -1;
    int output_fd_ = -1;
    std::string device_;
};
