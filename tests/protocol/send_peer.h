#pragma once

#include <deque>
#include <vector>

#include "protocol/frames.h"
#include "serial/port_backend.h"
#include "tests/support/memory_port.h"
#include "tests/support/virtual_clock.h"

namespace send_terminal {

// How the terminal answers one write of the PC.
struct Answer {
    Bytes bytes;           // empty: no answer at all
    bool damaged = false;  // the first byte arrives with a line error
    bool floods = false;   // instead, bytes that answer nothing, without a pause from now on
};
inline const Answer ack{{ACK}};
inline const Answer nak{{NAK}};
inline const Answer eot{{EOT}};
inline const Answer silence{};
inline const Answer flood{{}, false, true};

// The terminal's side of a send: each write of the PC is answered, a little later, by the next
// answer of the script, and by `otherwise` once the script has run out.
class SendPeer {
  public:
    static constexpr Millis ANSWER_DELAY_MS = 20;

    SendPeer(MemoryPort& port, VirtualClock& clock) : clock_(clock) {
        port.on_write = [this](MemoryPort& to_pc, const Bytes&) { answer(to_pc); };
    }

    void then(const Answer& answer, int times = 1) { script.insert(script.end(), times, answer); }

    std::deque<Answer> script;
    Answer otherwise = ack;
    std::vector<Millis> write_times;  // the virtual time of every write of the PC

  private:
    void answer(MemoryPort& to_pc) {
        write_times.push_back(clock_.now());
        Answer next = otherwise;
        if (!script.empty()) {
            next = script.front();
            script.pop_front();
        }
        if (next.floods && !to_pc.flooding()) {
            to_pc.flood(clock_, 'x');
        }
        for (std::size_t i = 0; i < next.bytes.size(); ++i) {
            if (i == 0 && next.damaged) {
                to_pc.deliver_damaged(next.bytes[i], CE_RXPARITY, ANSWER_DELAY_MS);
            } else {
                to_pc.deliver({next.bytes[i]}, ANSWER_DELAY_MS);
            }
        }
    }

    VirtualClock& clock_;
};

}  // namespace send_terminal
