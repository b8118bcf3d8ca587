#pragma once

#include <cstdint>

#include "base/result_code.h"

struct TransferContext;

inline constexpr std::uint16_t RECEIVE_STATE_COUNT = 11;  // US1..US10, UQ
inline constexpr std::uint16_t SEND_STATE_COUNT = 7;      // DS1..DS5, DE, DQ
extern const char* const receive_state_names[RECEIVE_STATE_COUNT];
extern const char* const send_state_names[SEND_STATE_COUNT];

// Receive-state trace: the entry line (or "=" for a repeat), and the leave lines.
void trace_enter_state(TransferContext& ctx, std::uint16_t current);
void trace_leave_state(TransferContext& ctx, std::uint16_t own, std::uint16_t next,
                       ResultCode result);
