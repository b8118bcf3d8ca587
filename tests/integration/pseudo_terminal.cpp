/*
 * Opens a pseudo-terminal and holds its master side until destruction.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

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
