#pragma once

#include <cstdint>
#include <string>

#include "serial/clock.h"

struct LineContext;

// The causes of a transfer that the line ended (results 51 to 55): what was awaited and for how
// long, as the device of the port sees it. `text` names a text of the transfer: "the heading",
// "record 5 of 100".

std::string record_text(std::int32_t number, std::int32_t count);

// 52: no answer to what was sent, after every try.
void note_no_answer(LineContext& ctx, const std::string& sent, int tries, Millis waited_ms);
// 54: the terminal refused the text every time it was sent.
void note_text_refused(LineContext& ctx, const std::string& text, int times);
// 55: the terminal answered the text with EOT.
void note_terminal_gave_up(LineContext& ctx, const std::string& text);
// 51: what the receive waited for did not come in time.
void note_nothing_came(LineContext& ctx, const std::string& awaited, Millis waited_ms);
// 51: the terminal ended with EOT where a data text was due, after `stored` of `count` records,
// and sent nothing more in time.
void note_terminal_ended_early(LineContext& ctx, std::int32_t stored, std::int32_t count,
                               Millis waited_ms);
// 53: the terminal's texts came damaged so often in a row that the receive gave up.
void note_damaged_texts(LineContext& ctx, const std::string& text, int times);
