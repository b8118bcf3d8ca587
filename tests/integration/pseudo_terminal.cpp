#include "pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

PseudoTerminal::PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    // ptsname's result may be overwritten by its next call, hence the copy.
    device_ = ptsname(master_);
}

PseudoTerminal::~PseudoTerminal() {
    close(master_);
}

PseudoTerminalHold::PseudoTerminalHold(const std::string& device) {
    // Never read: the bytes of the line are for the program under test.
    slave_ = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0) {
        throw std::runtime_error("cannot hold " + device);
    }
}

PseudoTerminalHold::~PseudoTerminalHold() {
    close(slave_);
}
