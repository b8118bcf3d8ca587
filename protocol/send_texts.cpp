#include "send_texts.h"

#include <string>

#include "base/trace.h"
#include "files/records.h"
#include "files/transfer_files.h"
#include "frames.h"
#include "send_state.h"
#include "settings/settings.h"

namespace {

const char* const kind_names[] = {"data", "PD3", "EX3", "FN3"};

// The layout comes from elsewhere; one that breaks its own rules would overrun the buffers of
// the texts, so it is refused like a heading that cannot be written.
bool layout_usable() {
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

std::uint8_t* put_field_layout(std::uint8_t* p) {
    const FieldLayout& layout = transfer.layout;
    p = put_number(p, layout.field_count, FIELD_COUNT_LEN);
    for (int i = 0; p != nullptr && i < layout.field_count; ++i) {
        p = put_ddigits(p, layout.field_len[i]);
    }
    return p;
}

// A program-file record goes straight into the text; a data-file record is split into its
// fields with the separator between them.
std::uint8_t* put_record(std::uint8_t* p) {
    const FieldLayout& layout = transfer.layout;
    if (transfer.file_kind != KIND_DATA) {
        return read_record(p, layout.record_len, send_state.transfer_file);
    }
    std::uint8_t record[MAX_RECORD_LEN];
    if (read_record(record, layout.record_len, send_state.transfer_file) == nullptr) {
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
std::uint8_t* put_end(std::uint8_t* p, const std::uint8_t* covered, bool more_follow) {
    p = copy_sequence(p, more_follow ? sequences.ETB : sequences.ETX);
    if (settings.comm.bcc_enabled) {
        *p = calc_bcc(covered, static_cast<int>(p - covered));
        ++p;
    }
    return p;
}

}  // namespace

int make_hd_text(std::uint8_t* buffer) {
    trace(" <make_hd_text()");
    if (!layout_usable()) {
        return 0;
    }
    std::uint8_t* const covered = copy_sequence(buffer, sequences.SOH);
    const std::string name = transfer.paths.fname + transfer.paths.ext;
    std::uint8_t* p = copy_padded(covered, name.c_str(), NAME_FIELD_LEN);
    p = put_number(p, send_state.snd_records, COUNT_FIELD_LEN);
    if (p != nullptr && transfer.file_kind == KIND_DATA) {
        p = put_field_layout(p);
    }
    if (p == nullptr) {
        return 0;
    }
    p = put_end(p, covered, send_state.snd_records != 0);
    send_state.serial_no = 0;
    trace(" >make_hd_text();");
    trace(kind_names[transfer.file_kind]);
    return static_cast<int>(p - buffer);
}

int make_dt_text(std::uint8_t* buffer) {
    trace(" <make_dt_text()");
    ++send_state.serial_no;
    std::uint8_t* const covered = copy_sequence(buffer, sequences.STX);
    std::uint8_t* p = covered;
    if (settings.comm.serial_numbers) {
        // Cannot fail: the serial number never passes the record count, at most 32767.
        p = put_number(p, send_state.serial_no, SERIAL_NO_LEN);
    }
    p = put_record(p);
    if (p == nullptr) {
        return rec_too_long ? RECORD_TOO_LONG : RECORD_UNREADABLE;
    }
    p = put_end(p, covered, send_state.snd_records > send_state.serial_no);
    trace(" >make_dt_text();serial_no=%ld", static_cast<long>(send_state.serial_no));
    return static_cast<int>(p - buffer);
}
