#pragma once

#include <cstdint>

#include "settings/program_settings.h"

struct TransferContext;

// The wait for the answer to ENQ and to EOT, in ticks of 10 ms.
inline constexpr std::uint16_t ANSWER_TICKS = 303;

// The wait for the answer to a text of length bytes: its time on the line at 10 bits a byte,
// plus the answer time.
std::uint16_t text_timeout(const CommSettings& comm, int length);

// What a waiting state does with each event; nullptr: the event is ignored.
using AnswerHandler = void (*)(TransferContext& ctx);
struct AnswerRow {
    AnswerHandler ack;
    AnswerHandler nak;
    AnswerHandler eot;
    AnswerHandler timeout;
    AnswerHandler abort;
};

// The next state of the state that waits: the wait ends after the handler that chose it.
void choose(TransferContext& ctx, std::uint16_t next);

// Polls the port for the answer until a handler of row has chosen the next state. The abort and
// the time-out are looked at only while no byte is waiting, the abort first; a device that went
// away ends the wait as its time-out does.
void wait_answer(TransferContext& ctx, const AnswerRow& row);
