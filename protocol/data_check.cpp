#include "data_check.h"

#include <cstring>

#include "base/trace.h"
#include "frames.h"
#include "heading_check.h"
#include "receive_buffer.h"
#include "receive_numbers.h"
#include "state_trace.h"
#include "transfer_context.h"

namespace {

constexpr int MAX_RECORD_LEN = 254;  // field lengths plus their count never exceed 255
constexpr int LINE_END_LEN = 2;
constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;

int serial_length(const CommSettings& comm) {
    return comm.serial_numbers != 0 ? SERIAL_NO_LEN : 0;
}

// The number of the text: its own, or the next one when it carries none that can be read.
std::int32_t text_serial_no(TransferContext& ctx) {
    const std::int32_t next = ctx.receive.last_serial_no + 1;
    if (ctx.line.comm.serial_numbers == 0) {
        return next;
    }
    const std::int32_t own = traced_serial_no(ctx, ctx.receive.rcv_buffer);
    return own < 0 ? next : own;
}

// Copies the record without the separators between its fields; false when one is missing.
bool join_record(const TransferContext& ctx, const std::uint8_t* src, std::uint8_t* dst,
                 int& length) {
    const TransferFiles& transfer = ctx.transfer;
    const FieldLayout& layout = transfer.layout;
    if (transfer.file_kind != KIND_DATA) {
        std::memcpy(dst, src, layout.record_len);
        length = layout.record_len;
        return true;
    }
    length = 0;
    for (int i = 0; i < layout.field_count; ++i) {
        if (i > 0) {
            if (compare_sequence(src, sequences.SEP) != 0) {
                return false;
            }
            src += sequences.SEP.length;
        }
        std::memcpy(dst + length, src, layout.field_len[i]);
        src += layout.field_len[i];
        length += layout.field_len[i];
    }
    return true;
}

}  // namespace

int data_body_length(const TransferContext& ctx) {
    const TransferFiles& transfer = ctx.transfer;
    const FieldLayout& layout = transfer.layout;
    const int separators =
        transfer.file_kind == KIND_DATA ? (layout.field_count - 1) * sequences.SEP.length : 0;
    return serial_length(ctx.line.comm) + layout.record_len + separators;
}

std::uint16_t pkt_dat_chk(TransferContext& ctx, std::uint16_t on_next_record,
                          std::uint16_t after_last_record, std::uint16_t on_error_end,
                          ResultCode& result) {
    ReceiveSide& receive = ctx.receive;
    trace(ctx, " #pkt_dat_chk(%s,%s)", receive_state_names[on_next_record],
          receive_state_names[after_last_record]);
    if (pkt_chk_bcc(ctx) != Er_NOERROR) {
        return nak(ctx, on_next_record, on_error_end, result);
    }
    const std::int32_t serial_no = text_serial_no(ctx);
    const ControlSequence& end = serial_no < receive.rcv_serial_no ? sequences.ETB : sequences.ETX;
    const int bcc_len = bcc_length(ctx.line.comm);
    if (receive.rcv_pos != data_body_length(ctx) + end.length + bcc_len) {
        return nak(ctx, on_next_record, on_error_end, result);
    }
    const int end_pos = receive.rcv_pos - bcc_len - end.length;
    if (compare_sequence(receive.rcv_buffer + end_pos, end) != 0) {
        return nak(ctx, on_next_record, on_error_end, result);
    }
    if (ctx.line.comm.serial_numbers != 0) {
        if (serial_no == receive.last_serial_no + 1) {
            return write_record(ctx, SERIAL_NO_LEN, on_next_record, after_last_record, on_error_end,
                                result);
        }
        if (serial_no == receive.last_serial_no) {
            // The terminal missed our ACK and sent the record stored last again.
            result = Er_NOERROR;
            return ack_eot(ctx, ACK, on_next_record);
        }
        return nak(ctx, on_next_record, on_error_end, result);
    }
    if (receive.last_serial_no < receive.rcv_serial_no) {
        return write_record(ctx, 0, on_next_record, after_last_record, on_error_end, result);
    }
    return nak(ctx, on_next_record, on_error_end, result);
}

std::uint16_t write_record(TransferContext& ctx, int record_start, std::uint16_t on_next_record,
                           std::uint16_t after_last_record, std::uint16_t on_error_end,
                           ResultCode& result) {
    ReceiveSide& receive = ctx.receive;
    std::uint8_t line[MAX_RECORD_LEN + LINE_END_LEN];
    int length = 0;
    if (!join_record(ctx, receive.rcv_buffer + record_start, line, length)) {
        return nak(ctx, on_next_record, on_error_end, result);
    }
    result = Er_NOERROR;
    // Every byte of the record goes to the disk, zero bytes included; a text-mode stream turns
    // the LF into CR LF itself.
    if (ctx.files.binary) {
        line[length++] = CR;
    }
    line[length++] = LF;
    ReceivedFile& file = receive.transfer_file->file();
    // Handed to the system before the ACK: a disk that fills up shows here, while the terminal
    // can still be told, and not at the end, once it was told that every record is stored.
    if (file.write(line, static_cast<std::size_t>(length)) != static_cast<std::size_t>(length) ||
        !file.hand_to_system()) {
        file.note_failure();
        result = file.last_error() == FileError::device_full ? Er_DISKFULL : Er_PATH;
        return ack_eot(ctx, EOT, on_error_end);
    }
    ++receive.last_serial_no;
    show_progress(ctx, static_cast<std::uint16_t>(receive.last_serial_no), receive.rcv_serial_no);
    return ack_eot(
        ctx, ACK,
        receive.last_serial_no < receive.rcv_serial_no ? on_next_record : after_last_record);
}
