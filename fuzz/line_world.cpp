/*
 * Puts the globals a receive works on back to their start values and installs the virtual clock,
 * in-memory port and recording front end before opening the port and starting the timer.
 * Destruction stops the timer and closes the port while those are still installed, then uninstalls
 * them.
 */
#include "line_world.h"

#include "base/frontend.h"
#include "base/transfer_progress.h"
#include "check.h"
#include "files/file_faults.h"
#include "files/transfer_files.h"
#include "protocol/receive_buffer.h"
#include "protocol/receive_disk_space.h"
#include "serial/port.h"
#include "serial/timer.h"
#include "settings/settings.h"

LineWorld::LineWorld() {
    settings = ProgramSettings{};
    reset_files_state();
    progress = TransferProgress{};
    receive = ReceiveSide{};
    free_space_query = free_space;
    file_faults = FileFaults{};
    set_clock(&clock);
    set_port_backend(&peer);
    set_frontend(&front);
    FUZZ_CHECK(com_open() == Er_NOERROR);
    FUZZ_CHECK(timer_start() == Er_NOERROR);
}

LineWorld::~LineWorld() {
    receive = ReceiveSide{};
    free_space_query = free_space;
    file_faults = FileFaults{};
    timer_stop();
    com_close();
    set_frontend(nullptr);
    set_port_backend(nullptr);
    set_clock(nullptr);
}
