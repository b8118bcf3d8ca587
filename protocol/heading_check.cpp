#include "heading_check.h"

#include <algorithm>

#include "base/trace.h"
#include "files/names.h"
#include "files/os_files.h"
#include "frames.h"
#include "receive_buffer.h"
#include "receive_disk_space.h"
#include "receive_numbers.h"
#include "receive_output.h"
#include "state_trace.h"
#include "transfer_context.h"

namespace {

constexpr int COUNT_POS = NAME_FIELD_LEN;
constexpr int FIELD_COUNT_POS = COUNT_POS + COUNT_FIELD_LEN;
constexpr int FIELD_LENS_POS = FIELD_COUNT_POS + FIELD_COUNT_LEN;
constexpr int FIELD_CODE_LEN = 2;
constexpr std::size_t MAX_BASE_LEN = 8;
constexpr std::size_t MAX_EXT_LEN = 4;  // with its dot
constexpr int MAX_LENGTHS_AND_COUNT = 255;
constexpr std::uint16_t PD3_RECORD_LEN = 128;
constexpr std::uint16_t EX3_FN3_RECORD_LEN = 130;
constexpr char PLACEHOLDER[] = "(FILE)";

// The end sequence a heading must carry: ETB when records follow, ETX when none do.
const ControlSequence& heading_end(std::int32_t record_count) {
    return record_count > 0 ? sequences.ETB : sequences.ETX;
}

// The receive limit is set once for all the data texts, so it must leave room for whichever end
// sequence is longer.
int longest_end() {
    return std::max(sequences.ETB.length, sequences.ETX.length);
}

bool has_class(std::uint8_t c, std::uint8_t bit) {
    // The range test keeps the table index between 0 and 94, and must stay ahead of the lookup.
    return c >= 0x20 && c <= 0x7E && (fname_chars[c - 0x20] & bit) != 0;
}

// A character that continues a name or an extension: never a blank.
bool continues_name(std::uint8_t c) {
    // The blank is shut out here whatever the table says, because in a heading it marks the end of
    // the name.
    return c > 0x20 && has_class(c, NAME_ALLOWED);
}

std::string kind_text(std::uint16_t kind, const std::string& ext) {
    return kind == KIND_DATA ? "a data file" : "a " + ext + " program file";
}

// The chosen name and the heading's name, as the user asked: the placeholder takes the heading's
// name; a chosen name stays, but must be of the heading's kind.
ResultCode settle_name(TransferContext& ctx) {
    const ReceiveSide& receive = ctx.receive;
    TransferPaths& paths = ctx.transfer.paths;
    if (paths.fname == PLACEHOLDER) {
        // A name that the system keeps for a device would have the terminal write to it.
        if (get_hd_name(receive.rcv_buffer, paths.fname, paths.ext) != Er_NOERROR ||
            chk_fname(paths.fname, paths.ext) != Er_NOERROR ||
            is_reserved_device_name(paths.fname, paths.ext)) {
            return Er_HEADING;
        }
        return Er_NOERROR;
    }
    if (chk_fname(paths.fname, paths.ext) != Er_NOERROR) {
        return Er_HEADING;
    }
    const std::uint16_t chosen_kind = kind_of_ext(paths.ext);
    std::string heading_base;
    std::string heading_ext;
    if (get_hd_name(receive.rcv_buffer, heading_base, heading_ext) != Er_NOERROR ||
        chk_fname(heading_base, heading_ext) != Er_NOERROR) {
        return Er_HEADING;
    }
    const std::uint16_t heading_kind = kind_of_ext(heading_ext);
    if (heading_kind != chosen_kind) {
        ctx.causes.note(ctx.transfer.given_path,
                        "the terminal sends " + heading_base + heading_ext + ", " +
                            kind_text(heading_kind, heading_ext) + ", and this name is for " +
                            kind_text(chosen_kind, paths.ext),
                        "receive into a folder to keep the terminal's name, or choose a name of "
                        "its kind");
        return Er_FILENAME;
    }
    return Er_NOERROR;
}

// A program file's layout follows from its kind. beyond_record: the bytes after the record.
ResultCode take_program_layout(TransferContext& ctx, int end_len, int bcc_len, int& beyond_record) {
    const TransferFiles& transfer = ctx.transfer;
    if (ctx.receive.rcv_pos != FIELD_COUNT_POS + end_len + bcc_len) {
        return Er_GENERAL;
    }
    FieldLayout& layout = ctx.transfer.layout;
    layout.record_len = transfer.file_kind == KIND_PD3 ? PD3_RECORD_LEN : EX3_FN3_RECORD_LEN;
    layout.field_count = 0;
    beyond_record = longest_end() + bcc_len;
    return Er_NOERROR;
}

// A data file's layout is the field count and the field lengths of the heading.
ResultCode take_data_layout(TransferContext& ctx, int end_len, int bcc_len, int& beyond_record) {
    const ReceiveSide& receive = ctx.receive;
    if (receive.rcv_pos <= FIELD_LENS_POS + end_len + bcc_len) {
        return Er_GENERAL;
    }
    const std::int16_t count = traced_ddigits(ctx, receive.rcv_buffer + FIELD_COUNT_POS);
    if (count < 1 || count > MAX_FIELDS) {
        return Er_HEADING;
    }
    FieldLayout& layout = ctx.transfer.layout;
    layout.field_count = static_cast<std::uint16_t>(count);
    if (receive.rcv_pos != FIELD_LENS_POS + FIELD_CODE_LEN * count + end_len + bcc_len) {
        return Er_GENERAL;
    }
    layout.field_total = 0;
    for (int i = 0; i < count; ++i) {
        const std::int16_t length =
            traced_ddigits(ctx, receive.rcv_buffer + FIELD_LENS_POS + FIELD_CODE_LEN * i);
        if (length < 1 || length > MAX_FIELD_LEN) {
            return Er_HEADING;
        }
        layout.field_len[i] = static_cast<std::uint16_t>(length);
        layout.field_total += layout.field_len[i];
    }
    if (layout.field_total + count > MAX_LENGTHS_AND_COUNT) {
        return Er_HEADING;
    }
    layout.record_len = layout.field_total;
    beyond_record = (count - 1) * sequences.SEP.length + longest_end() + bcc_len;
    return Er_NOERROR;
}

}  // namespace

// Reads the fixed name field by walking one position through base, dot and extension. "DATA.TXT"
// followed by four blanks gives "DATA" and ".TXT". On failure base and ext may hold the part read
// so far.
ResultCode get_hd_name(const std::uint8_t* source, std::string& base, std::string& ext) {
    base.clear();
    ext.clear();
    if (!has_class(source[0], NAME_FIRST)) {
        return Er_HEADING;
    }
    int pos = 0;
    base += static_cast<char>(source[pos++]);
    // The walk stops after eight characters; a ninth is neither a dot nor a blank and so fails the
    // test at the end.
    while (base.size() < MAX_BASE_LEN && continues_name(source[pos])) {
        base += static_cast<char>(source[pos++]);
    }
    if (source[pos] == '.') {
        ext += static_cast<char>(source[pos++]);
        // The dot is already in ext and counts towards the four.
        while (ext.size() < MAX_EXT_LEN && continues_name(source[pos])) {
            ext += static_cast<char>(source[pos++]);
        }
    }
    // Whatever is left of the field must be blank, which also refuses a name with a gap in it,
    // such as "AB C".
    for (; pos < NAME_FIELD_LEN; ++pos) {
        if (source[pos] != ' ') {
            return Er_HEADING;
        }
    }
    return Er_NOERROR;
}

ResultCode pkt_chk_bcc(const TransferContext& ctx) {
    const ReceiveSide& receive = ctx.receive;
    if (receive.rcv_overflow != 0 || receive.rcv_damaged != 0) {
        return Er_GENERAL;
    }
    if (bcc_length(ctx.line.comm) == 0) {
        return Er_NOERROR;
    }
    if (receive.rcv_pos < 2) {
        return Er_GENERAL;
    }
    return calc_bcc(receive.rcv_buffer, receive.rcv_pos) == 0 ? Er_NOERROR : Er_COMM;
}

ResultCode pkt_chk_cont(TransferContext& ctx) {
    ReceiveSide& receive = ctx.receive;
    TransferFiles& transfer = ctx.transfer;
    trace(ctx, " <pkt_chk_cont();rcv_serial_no=%ld", static_cast<long>(receive.rcv_serial_no));
    const int bcc_len = bcc_length(ctx.line.comm);
    if (receive.rcv_pos < FIELD_COUNT_POS + longest_end() + bcc_len) {
        return Er_COMM;
    }
    if (const ResultCode e = settle_name(ctx); e != Er_NOERROR) {
        return e;
    }
    TransferPaths& paths = transfer.paths;
    set_window_title(ctx, "Ostrel - " + paths.fname + paths.ext);
    // The kind first: it tells whether a description is to be prepared with the file.
    transfer.file_kind = kind_of_ext(paths.ext);
    if (const ResultCode e = create_output(ctx, paths); e != Er_NOERROR) {
        return e;
    }

    receive.rcv_serial_no = traced_serial_no(ctx, receive.rcv_buffer + COUNT_POS);
    if (receive.rcv_serial_no < 0) {
        return Er_HEADING;
    }
    const int end_len = heading_end(receive.rcv_serial_no).length;
    int beyond_record = 0;
    const ResultCode e = transfer.file_kind == KIND_DATA
                             ? take_data_layout(ctx, end_len, bcc_len, beyond_record)
                             : take_program_layout(ctx, end_len, bcc_len, beyond_record);
    if (e != Er_NOERROR) {
        return e;
    }
    const int serial_len = ctx.line.comm.serial_numbers != 0 ? SERIAL_NO_LEN : 0;
    receive.rcv_limit = serial_len + transfer.layout.record_len + beyond_record;

    if (const ResultCode e = check_disk_space(ctx); e != Er_NOERROR) {
        return e;
    }
    trace(ctx, " >pkt_chk_cont()=Er_NOERROR");
    return Er_NOERROR;
}

std::uint16_t pkt_hdr_chk(TransferContext& ctx, std::uint16_t on_records, std::uint16_t on_retry,
                          std::uint16_t on_no_records, std::uint16_t on_error_end,
                          ResultCode& result) {
    const ReceiveSide& receive = ctx.receive;
    trace(ctx, " #pkt_hdr_chk(%s,%s,%s)", receive_state_names[on_records],
          receive_state_names[on_retry], receive_state_names[on_no_records]);
    if (pkt_chk_bcc(ctx) != Er_NOERROR) {
        return nak(ctx, on_retry, on_error_end, result);
    }
    result = pkt_chk_cont(ctx);
    if (result == Er_COMM || result == Er_GENERAL) {
        discard_output(ctx);
        return nak(ctx, on_retry, on_error_end, result);
    }
    if (result != Er_NOERROR) {
        // The output file stays until the receive ends; the end removes it.
        return ack_eot(ctx, EOT, on_error_end);
    }
    const ControlSequence& end = heading_end(receive.rcv_serial_no);
    const int end_pos = receive.rcv_pos - bcc_length(ctx.line.comm) - end.length;
    if (compare_sequence(receive.rcv_buffer + end_pos, end) != 0) {
        discard_output(ctx);
        return nak(ctx, on_retry, on_error_end, result);
    }
    show_progress(ctx, static_cast<std::uint16_t>(receive.last_serial_no), receive.rcv_serial_no);
    return ack_eot(ctx, ACK, receive.rcv_serial_no > 0 ? on_records : on_no_records);
}
