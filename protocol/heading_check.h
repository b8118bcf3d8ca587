#pragma once

#include <cstdint>
#include <string>

#include "base/result_code.h"

struct TransferContext;

// Judges the heading now in the receive buffer and answers the terminal: ACK (on_records or
// on_no_records), NAK (on_retry; at the NAK limit on_error_end), or EOT for contents that end
// the receive (on_error_end). Sets result and returns the next state.
std::uint16_t pkt_hdr_chk(TransferContext& ctx, std::uint16_t on_records, std::uint16_t on_retry,
                          std::uint16_t on_no_records, std::uint16_t on_error_end,
                          ResultCode& result);

// Frame check of the text now in the receive buffer: 0, Er_COMM (BCC wrong) or Er_GENERAL
// (overflow, line error, too short for a BCC).
ResultCode pkt_chk_bcc(const TransferContext& ctx);

// Contents of the heading: settles the output name, creates the output file and takes the record
// count and layout. 0, 2, 51, 70, 71, 72 or 99.
ResultCode pkt_chk_cont(TransferContext& ctx);

// Reads the 12-character name field into a base name and an extension (with its dot): 0 or 70.
ResultCode get_hd_name(const std::uint8_t* source, std::string& base, std::string& ext);
