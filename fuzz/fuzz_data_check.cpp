// The data check on arbitrary data texts after a fixed accepted heading, the settings and the
// heading taken from the first bytes. Each text gets exactly one answer; a record is stored only
// with an ACK and only as the next record; once the last one is stored the received file holds
// exactly the records that were acknowledged as new, and its description agrees with the
// heading. A receive that ends before leaves the target directory as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "check.h"
#include "files/transfer_files.h"
#include "input_reader.h"
#include "line_world.h"
#include "protocol/data_check.h"
#include "protocol/frames.h"
#include "protocol/heading_check.h"
#include "protocol/receive_buffer.h"
#include "protocol/receive_output.h"
#include "protocol/transfer_context.h"
#include "receive_options.h"
#include "received_files.h"
#include "stored_text.h"
#include "target_dir.h"

namespace {

using Text = std::vector<std::uint8_t>;

struct Heading {
    const char* name;                         // the name field
    std::vector<std::int32_t> field_lengths;  // none for a program file
};
const Heading headings[] = {
    {"DATA.TXT    ", {3, 5, 2}},
    {"PROG.PD3    ", {}},
    {"big.dat     ", {250}},
    {"WIDE        ", {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
};
constexpr int MOST_RECORDS = 4;

// Each text: a signed difference to the length the heading calls for, a byte of flags, then the
// text's bytes.
constexpr std::uint8_t TEXT_OVERFLOW = 0x01;
constexpr std::uint8_t TEXT_DAMAGED = 0x02;
constexpr std::uint8_t TEXT_BCC_MADE_RIGHT = 0x04;

Text heading_text(const TransferContext& ctx, const Heading& heading, std::int32_t record_count) {
    std::uint8_t text[MAX_TEXT_LEN];
    std::uint8_t* at = copy_padded(text, heading.name, NAME_FIELD_LEN);
    at = put_number(at, record_count, COUNT_FIELD_LEN);
    if (!heading.field_lengths.empty()) {
        at = put_number(at, static_cast<std::int32_t>(heading.field_lengths.size()),
                        FIELD_COUNT_LEN);
        for (std::int32_t length : heading.field_lengths) {
            at = put_ddigits(at, length);
        }
    }
    at = copy_sequence(at, sequences.ETB);
    if (ctx.line.comm.bcc_enabled != 0) {
        const std::uint8_t bcc = calc_bcc(text, static_cast<int>(at - text));
        *at++ = bcc;
    }
    return Text(text, at);
}

int expected_length(const TransferContext& ctx) {
    return data_body_length(ctx) + sequences.ETX.length + bcc_length(ctx.line.comm);
}

Text next_text(const TransferContext& ctx, InputReader& input, std::uint8_t& flags) {
    const auto difference = static_cast<std::int8_t>(input.byte());
    flags = input.byte();
    const int length = std::max(0, expected_length(ctx) + difference);
    Text text = input.bytes(static_cast<std::size_t>(length));
    if ((flags & TEXT_BCC_MADE_RIGHT) != 0 && bcc_length(ctx.line.comm) != 0 && !text.empty()) {
        text.back() = calc_bcc(text.data(), static_cast<int>(text.size()) - 1);
    }
    return text;
}

// What a stored record adds to the file: the record and its line end, an LF written as CR LF
// in text mode. With an empty separator the record is the body after the serial number.
std::string line_of(const TransferContext& ctx, const Text& text) {
    const int serial = ctx.line.comm.serial_numbers != 0 ? SERIAL_NO_LEN : 0;
    const std::string record(text.begin() + serial,
                             text.begin() + serial + ctx.transfer.layout.record_len);
    if (ctx.files.binary) {
        return record + "\r\n";
    }
    std::string line;
    for (char c : record + "\n") {
        line += c == '\n' ? "\r\n" : std::string(1, c);
    }
    return line;
}

struct Receive {
    std::string contents;  // what the acknowledged new records make
    std::uint16_t next = US5;
};

void judge(const Text& text, std::uint8_t flags, LineWorld& world, Receive& r) {
    TransferContext& ctx = world.ctx;
    const ReceiveSide& receive = ctx.receive;
    const CommSettings& comm = ctx.line.comm;
    const std::int32_t stored_before = receive.last_serial_no;
    const std::size_t answers_before = world.peer.line.size();
    const bool spoiled = (flags & (TEXT_OVERFLOW | TEXT_DAMAGED)) != 0;
    ResultCode result = Er_GENERAL;
    {
        // The serial number is read before the length is judged, since the end sequence it
        // calls for is part of the length: a text too short for one lends the bytes of the text
        // before, and is then refused for its length.
        const int serial = comm.serial_numbers != 0 ? SERIAL_NO_LEN : 0;
        StoredText stored(ctx.receive, text, (flags & TEXT_OVERFLOW) != 0,
                          (flags & TEXT_DAMAGED) != 0, serial);
        r.next = pkt_dat_chk(ctx, US5, US9, US10, result);
    }
    FUZZ_CHECK(world.peer.line.size() == answers_before + 1);
    const std::int32_t stored_now = receive.last_serial_no;
    FUZZ_CHECK(stored_now <= receive.rcv_serial_no);
    std::int32_t serial_no = -1;
    switch (world.peer.line.back()) {
        case ACK:
            FUZZ_CHECK(result == Er_NOERROR && !spoiled);
            FUZZ_CHECK(static_cast<int>(text.size()) == expected_length(ctx));
            // ETB and ETX are the same byte.
            FUZZ_CHECK(text[text.size() - 1 - bcc_length(comm)] == sequences.ETX.bytes[0]);
            serial_no = comm.serial_numbers != 0 ? get_serial_no(text.data()) : -1;
            if (stored_now == stored_before + 1) {
                // Stored as the next record: by its number, or for want of one that reads.
                FUZZ_CHECK(comm.serial_numbers == 0 || serial_no < 0 || serial_no == stored_now);
                r.contents += line_of(ctx, text);
            } else {
                // The terminal sent the record stored last again.
                FUZZ_CHECK(stored_now == stored_before && comm.serial_numbers != 0);
                FUZZ_CHECK(serial_no == stored_before);
            }
            FUZZ_CHECK(r.next == (stored_now < receive.rcv_serial_no ? US5 : US9));
            break;
        case NAK:
            FUZZ_CHECK(stored_now == stored_before);
            FUZZ_CHECK((result == Er_NOERROR && r.next == US5) ||
                       (result == Er_RXRETRY && r.next == US10 && receive.c_nakt == NAK_LIMIT));
            break;
        case EOT:
            FUZZ_CHECK(stored_now == stored_before && r.next == US10);
            FUZZ_CHECK(result == Er_PATH || result == Er_DISKFULL);
            break;
        default:
            FUZZ_CHECK(false);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const std::uint8_t options = input.byte();
    const Heading& heading = headings[input.byte() % std::size(headings)];
    const std::int32_t record_count = 1 + input.byte() % MOST_RECORDS;

    LineWorld world;
    TransferContext& ctx = world.ctx;
    apply_line_options(ctx, options);
    TargetDir target;
    ctx.transfer.paths = TransferPaths{"", target.path(), "(FILE)", ""};
    FUZZ_CHECK(sequences.SEP.length == 0);

    ResultCode result = Er_GENERAL;
    {
        StoredText stored(ctx.receive, heading_text(ctx, heading, record_count), false, false);
        FUZZ_CHECK(pkt_hdr_chk(ctx, US5, US2, US9, US10, result) == US5 && result == Er_NOERROR);
    }

    Receive r;
    while (r.next == US5 && !input.empty()) {
        std::uint8_t flags = 0;
        const Text text = next_text(ctx, input, flags);
        judge(text, flags, world, r);
    }
    if (r.next == US9) {
        FUZZ_CHECK(close_output(ctx, Er_NOERROR) == Er_NOERROR);
        check_received(ctx, target, r.contents);
    } else {
        close_output(ctx, Er_COMM);
        FUZZ_CHECK(target.as_before());
    }
    return 0;
}
