#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cause.h"
#include "stop_request.h"

// The data file whose field lengths a question asks for.
struct FieldQuestion {
    std::string_view data_path;  // as the user named it
    std::string_view fld_name;   // the ".FLD" beside it that would hold them
};

// What a front end (console, desktop program, tests) gives the core. The core never knows which
// one runs; it reaches it only through the context of the transfer that it works on.
class Frontend {
  public:
    virtual ~Frontend() = default;

    // Serves the outside world: UI events, Ctrl-C, repaint. When wait_ms is above zero the caller
    // found nothing to do, and the front end may block for at most that long, returning early as
    // soon as port_fd (when not -1) is readable or an event of its own arrives. With wait_ms 0 it
    // only handles what is already pending. Returns the stop that the user or the system asked
    // for meanwhile (Abort, Ctrl-C, a stop signal), or StopReason::none.
    virtual StopReason pump(std::int64_t wait_ms, int port_fd) = 0;

    // Sleeps for `micros`, not watching the port, returning early only for an event of its own
    // (Ctrl-C, a click): the core planned the wait to end just before bytes are due. The part
    // below a millisecond may be slept without serving anything; by default the whole
    // milliseconds are a pump, the rest a plain sleep.
    virtual StopReason sleep_through(std::int64_t micros);

    // One line of the message log, as the program wrote it (the window cuts it, a console not).
    virtual void log_line(std::string_view text) = 0;

    // What the program knows of why the command ended as it did ("WHAT: CAUSE; HINT"), shown
    // after its result line: a console on standard error, the window in its log.
    virtual void cause_line(std::string_view text) = 0;

    // Where a user of this front end finds the serial ports of the machine, for the hints.
    virtual std::string_view port_list() const { return "the list of serial ports"; }

    // The Transmitting counter changed: erase the previous text and show the new one.
    virtual void progress(std::string_view previous, std::string_view text) = 0;

    // The main window's title; a console ignores it.
    virtual void window_title(std::string_view text) = 0;

    // The field lengths of a data file, typed by the user; nullopt when the user cancelled, or
    // when no one can be asked (then `causes` tells why).
    virtual std::optional<std::string> ask_field_text(const FieldQuestion& question,
                                                      Causes& causes) = 0;

    // Memory for the log ran out: tell the user and end the program without saving.
    virtual void out_of_memory() = 0;
};

// A front end with nothing to show, whose waits cost no CPU: the sink of a context that was
// given none.
Frontend& quiet_frontend();
