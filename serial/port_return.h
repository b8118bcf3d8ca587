#pragma once

#include <functional>

#include "base/stop_request.h"
#include "clock.h"
#include "device_watch.h"
#include "port_backend.h"

struct LineContext;

// The longest pause between two dials of a terminal server that does not answer, and the first.
inline constexpr Millis FIRST_REDIAL_MS = 1000;
inline constexpr Millis LONGEST_REDIAL_MS = 30'000;
// How often a device that is there but will not open yet (not ours yet, held by another program)
// is tried again, and one whose coming the system cannot tell is looked for.
inline constexpr Millis LOOK_AGAIN_MS = 1000;

// How a port that is not there (not yet, or no longer) is waited for between tries to open it: a
// terminal server is dialled again after 1, 2, 4 ... up to 30 s, and after 1 s again once a
// connection was good (the caller says so: one that the server closes at once is not); a device
// of this machine is tried again as soon as something changes where its name would appear, or
// each second where the system cannot tell that or the node is there but will not open yet. The
// waits sleep in the front end's pump, so a stop ends them.
// Called before each sleep of such a wait: whatever its caller looks at meanwhile (the receive
// loop's store, run by another process). Returns the longest the sleep may be; -1: no bound.
using BetweenSleeps = std::function<Millis()>;

class PortReturn {
  public:
    // After an open of the context's port failed with `fault`: sleeps until the next try is due.
    // Returns the stop asked for meanwhile, also put in the context's stop request, or
    // StopReason::none when it is time to try.
    StopReason await_next_try(LineContext& ctx, PortFault fault, const BetweenSleeps& between = {});
    // The port opened and is good: the next pause of a terminal server starts short again.
    void opened() { redial_ms_ = 0; }

  private:
    Millis next_pause(LineContext& ctx, PortFault fault);

    DeviceWatch watch_;
    bool watched_ = false;  // the next sleep ends on the watch's news
    Millis redial_ms_ = 0;
};
