#pragma once

#include <cstdint>

#include "result_code.h"

// What the Transmitting dialog, the Abort button and the trace share during a transfer.
struct TransferProgress {
    std::uint8_t abort_request = 0;  // 0, or Er_ABORT once Abort was pressed or time ran out
    bool pressed = false;            // the Abort button (or a stop signal) asked for the end
    char progress_text[20] = {};     // the counter text last shown
    std::uint16_t count = 0;         // the records counted last: acknowledged or stored
    std::uint16_t last_traced_state = 10;
};
extern TransferProgress progress;

inline constexpr std::uint16_t RECEIVE_STATE_COUNT = 11;  // US1..US10, UQ
inline constexpr std::uint16_t SEND_STATE_COUNT = 7;      // DS1..DS5, DE, DQ
extern const char* const receive_state_names[RECEIVE_STATE_COUNT];
extern const char* const send_state_names[SEND_STATE_COUNT];

// The Abort button (or Ctrl-C, or a stop signal): the transfer ends with 90 at its next look,
// and a command that would go on to another transfer ends too.
void abort_pressed();

// The counter "%05u / %05ld", handed to the front end.
void show_progress(std::uint16_t count, std::int32_t total);

// The main window's title (the console ignores it).
void set_window_title(const char* text);

// Receive-state trace: the entry line (or "=" for a repeat), and the leave lines.
void trace_enter_state(std::uint16_t current);
void trace_leave_state(std::uint16_t own, std::uint16_t next, ResultCode result);
