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
