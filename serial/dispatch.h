#pragma once

#include <cstdint>

// Serves the outside world between polls. When the port was found empty since the last call, the
// front end may block until the port is readable, the timer is due or an event arrives.
void dispatch_pending();
// The same for a loop that collects a text of known length, `bytes_to_come` of it still missing
// (0: not known). Once the port was found empty, and while more than a burst of the device is
// still to come, it sleeps until all but that burst are due at the line's speed instead of
// waking for every byte (where the system's waits end on time, see base/port_wait.h), and then
// takes them in one go. It never sleeps past the timer nor longer than PACED_WAIT_MOST_MS, so
// that a line faster than its settings costs little and an Abort that only a dispatch sees is
// still served at once.
void dispatch_pending_within_text(std::uint16_t bytes_to_come);
// The same for a loop that waits for the timer alone: it may always block until the timer is due,
// whatever the port receives meanwhile.
void dispatch_until_timer();

inline constexpr std::int64_t PACED_WAIT_MOST_MS = 50;
