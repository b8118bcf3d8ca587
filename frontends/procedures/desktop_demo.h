#pragma once

#include <string>

#include "app/demo_folder.h"
#include "app/terminal_process.h"

// `ostrel-gui --demo`: a simulated terminal as COM1, on a network port of its own. It takes
// every file sent to it, and to a Receive (when the program does not call within a moment) it
// sends its own STOCK.DAT, so that Send and Receive both work, again and again, in any order. The
// run's settings are a file of the demo's own, never the user's.
class DesktopDemo {
  public:
    // Before the main window is made: the terminal started, the demo's settings file written and
    // chosen, STOCK.DAT offered to the Send dialog. False, with why in `error`, when the terminal
    // does not start.
    bool start(std::string& error);
    // After the main window is made: the first lines of its log say what to try.
    void greet() const;

    // Where the terminal keeps the files sent to it, and where the PC's sample files are.
    std::string terminal_folder() const;
    std::string pc_folder() const;

  private:
    DemoFolder folder_;
    TerminalProcess terminal_;
};
