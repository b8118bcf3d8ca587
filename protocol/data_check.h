#pragma once

#include <cstdint>

#include "base/result_code.h"

struct TransferContext;

// The bytes of a data text before its end sequence: the serial number, when serial numbers are
// on, and the record with the separators between its fields.
int data_body_length(const TransferContext& ctx);

// Judges the data text now in the receive buffer by length, end sequence and serial number,
// stores a new record and answers the terminal: ACK (on_next_record, after_last_record), NAK
// (on_next_record; at the NAK limit on_error_end) or EOT when the file cannot be written
// (on_error_end). Sets result and returns the next state.
std::uint16_t pkt_dat_chk(TransferContext& ctx, std::uint16_t on_next_record,
                          std::uint16_t after_last_record, std::uint16_t on_error_end,
                          ResultCode& result);

// Appends the record that begins at record_start in the receive buffer to the output file as
// one line, and answers the terminal as pkt_dat_chk does.
std::uint16_t write_record(TransferContext& ctx, int record_start, std::uint16_t on_next_record,
                           std::uint16_t after_last_record, std::uint16_t on_error_end,
                           ResultCode& result);
