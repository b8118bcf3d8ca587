#pragma once

#include <memory>
#include <string>

#include "app/terminal_process.h"

// `ostrel-gui --demo`: the simulated terminal on a pseudo-terminal, taking every file sent to
// it into a folder of its own, with COM1 meaning it for this run.
class DemoTerminal {
  public:
    DemoTerminal() = default;
    DemoTerminal(const DemoTerminal&) = delete;
    DemoTerminal& operator=(const DemoTerminal&) = delete;
    ~DemoTerminal();  // ends the terminal and removes its folder

    // After the settings are loaded. False, with a message on standard error, when the terminal
    // did not start.
    bool start();
    // Where the terminal keeps the files sent to it.
    const std::string& folder() const { return folder_; }

  private:
    std::unique_ptr<TerminalProcess> terminal_;
    std::string folder_;
};
