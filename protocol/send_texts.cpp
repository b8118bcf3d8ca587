#include "send_texts.h"

#include <string>

#include "base/trace.h"
#include "files/records.h"
#include "frames.h"
#include "transfer_context.h"

namespace {

const char* const kind_names[] = {"data", "PD3", "EX3", "FN3"};

// The layout comes from elsewhere; one that breaks its own rules would overrun the buffers of
// the texts, so it is refused like a heading that cannot be written.
bool layout_usable(const TransferFiles& transfer) {
    const FieldLayout& layout = transfer.layout;
    if (transfer.file_kind > KIND_FN3 || layout.record_len > MAX_RECORD_LEN) {
        return false;
    }
    if (transfer.file_kind != KIND_DATA) {
        return true;
    }
    if (layout.field_count > MAX_FIELDS) {
        return false;
    }
    int sum = 0;
    for (int i = 0; i < layout.field_count; ++i) {
        sum += layout.field_len[i];
    }
    return sum == layout.record_len;
}

std::uint8_t* put_field_layout(const FieldLayout& layout, std::uint8_t* p) {
    p = put_number(p, layout.field_count, FIELD_COUNT_LEN);
    for (int i = 0; p != nullptr && i < layout.field_count; ++i) {
        p = put_ddigits(p, layout.field_len[i]);
    }
    return p;
}

// A program-file record goes straight into the text; a data-file record is split into its
// fields with the separator between them.
std::uint8_t* put_record(TransferContext& ctx, std::uint8_t* p) {
    const FieldLayout& layout = ctx.transfer.layout;
    DosFile& file = ctx.send_state.transfer_file;
    if (ctx.transfer.file_kind != KIND_DATA) {
        return read_record(ctx, p, layout.record_len, file);
    }
    std::uint8_t record[MAX_RECORD_LEN];
    if (read_record(ctx, record, layout.record_len, file) == nullptr) {
        return nullptr;
    }
    const std::uint8_t* field = record;
    for (int i = 0; i < layout.field_count; ++i) {
        if (i > 0) {
            p = copy_sequence(p, sequences.SEP);
        }
        copy_field(p, field, layout.field_len[i]);
    }
    return p;
}

// The end sequence, then the BCC over everything after the start sequence.
std::uint8_t* put_end(const CommSettings& comm, std::uint8_t* p, const std::uint8_t* covered,
                      bool more_follow) {
    p = copy_sequence(p, more_follow ? sequences.ETB : sequences.ETX);
    if (comm.bcc_enabled) {
        *p = calc_bcc(covered, static_cast<int>(p - covered));
        ++p;
    }
    return p;
}

}  // namespace

int make_hd_text(TransferContext& ctx, std::uint8_t* buffer) {
    const TransferFiles& transfer = ctx.transfer;
    SendState& send_state = ctx.send_state;
    trace(ctx, " <make_hd_text()");
    if (!layout_usable(transfer)) {
        return 0;
    }
    std::uint8_t* const covered = copy_sequence(buffer, sequences.SOH);
    const std::string name = transfer.paths.fname + transfer.paths.ext;
    std::uint8_t* p = copy_padded(covered, name.c_str(), NAME_FIELD_LEN);
    p = put_number(p, send_state.snd_records, COUNT_FIELD_LEN);
    if (p != nullptr && transfer.file_kind == KIND_DATA) {
        p = put_field_layout(transfer.layout, p);
    }
    if (p == nullptr) {
        return 0;
    }
    p = put_end(ctx.line.comm, p, covered, send_state.snd_records != 0);
    send_state.serial_no = 0;
    trace(ctx, " >make_hd_text();");
    trace(ctx, kind_names[transfer.file_kind]);
    return static_cast<int>(p - buffer);
}

int make_dt_text(TransferContext& ctx, std::uint8_t* buffer) {
    SendState& send_state = ctx.send_state;
    trace(ctx, " <make_dt_text()");
    ++send_state.serial_no;
    std::uint8_t* const covered = copy_sequence(buffer, sequences.STX);
    std::uint8_t* p = covered;
    if (ctx.line.comm.serial_numbers) {
        // Cannot fail: the serial number never passes the record count, at most 32767.
        p = put_number(p, send_state.serial_no, SERIAL_NO_LEN);
    }
    p = put_record(ctx, p);
    if (p == nullptr) {
        return ctx.rec_too_long ? RECORD_TOO_LONG : RECORD_UNREADABLE;
    }
    p = put_end(ctx.line.comm, p, covered, send_state.snd_records > send_state.serial_no);
    trace(ctx, " >make_dt_text();serial_no=%ld", static_cast<long>(send_state.serial_no));
    return static_cast<int>(p - buffer);
}
