#pragma once

#include <string>

// A pseudo-terminal pair of the test's own, for a port that nothing answers on: its slave side
// is the device to open, and stays there while the pair lives.
class PseudoTerminal {
  public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& device() const { return device_; }
    int master() const { return master_; }

  private:
    int master_ = -1;
    std::string device_;
};

// Keeps the number of another program's pseudo-terminal from the next pair that any program
// opens, while a link made by a test still names it: the node goes with the pair's master, but
// its number is free again only once the last descriptor of the pair is closed. Without it a loop
// waiting under the link could open some other test's pair under the same name.
class PseudoTerminalHold {
  public:
    explicit PseudoTerminalHold(const std::string& device);
    ~PseudoTerminalHold();
    PseudoTerminalHold(const PseudoTerminalHold&) = delete;
    PseudoTerminalHold& operator=(const PseudoTerminalHold&) = delete;

  private:
    int slave_ = -1;
};
