#pragma once

#include <cstdint>
#include <memory>

#include "base/result_code.h"
#include "files/received_output.h"
#include "settings/program_settings.h"

struct TransferContext;

inline constexpr int RCV_BUFFER_SIZE = 790;
// A heading may fill the whole buffer; a data text is limited by the accepted heading.
inline constexpr int HEADING_RCV_LIMIT = RCV_BUFFER_SIZE - 1;
inline constexpr std::int16_t NAK_LIMIT = 10;              // NAKs in a row that end the receive
inline constexpr std::uint16_t RECEIVE_WAIT_TICKS = 3003;  // 30.03 s for every awaited event

// Receive-state indices, in the order of the state table and of receive_state_names.
enum ReceiveStateIndex : std::uint16_t { US1, US2, US3, US4, US5, US6, US7, US8, US9, US10, UQ };

// Everything one receive shares between the driver and the two checks. upload() starts every
// receive with a fresh one, so nothing of an earlier receive survives.
struct ReceiveSide {
    std::uint8_t rcv_buffer[RCV_BUFFER_SIZE] = {};  // the current text, after its start sequence
    int rcv_pos = 0;                                // bytes stored
    int rcv_limit = HEADING_RCV_LIMIT;              // the highest position that may be written
    std::uint8_t rcv_overflow = 0;                  // a byte of this text was dropped
    std::uint8_t rcv_damaged = 0;                   // a byte of this text had a line error
    std::int32_t rcv_serial_no = 0;                 // records announced by the accepted heading
    std::int32_t last_serial_no = 0;                // records stored, and the number of the last
    std::int16_t c_nakt = 0;                        // NAKs since this side last sent ACK or EOT
    std::uint16_t us = US1;
    std::unique_ptr<ReceivedOutput> transfer_file;  // the output, once a heading prepared it
    // The state that last ended by choosing itself again without error, for the trace's "=".
    std::uint16_t last_traced_state = UQ;
};

// Stores one byte of the current text, or drops it and marks the overflow.
void store_byte(ReceiveSide& receive, std::uint8_t byte);

// Sends one control byte (ACK, EOT or any other), which ends a run of NAKs; returns next.
std::uint16_t ack_eot(TransferContext& ctx, std::uint8_t byte, std::uint16_t next);

// Sends NAK and counts it: next with result 0, or at the tenth in a row limit with Er_RXRETRY.
std::uint16_t nak(TransferContext& ctx, std::uint16_t next, std::uint16_t limit,
                  ResultCode& result);

// The bytes that the BCC adds to every text: 1 when the check is on.
inline int bcc_length(const CommSettings& comm) {
    return comm.bcc_enabled ? 1 : 0;
}
