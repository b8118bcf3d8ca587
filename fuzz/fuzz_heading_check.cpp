// The heading check on an arbitrary stored heading, with an arbitrary chosen name, the settings
// and the disk taken from the first bytes. Every heading gets exactly one answer: a refused one
// leaves the target directory as it was, and an accepted one is exactly the heading that the
// values taken from it make again, under a name of the 8.3 rules and in the target directory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check.h"
#include "files/transfer_files.h"
#include "input_reader.h"
#include "line_world.h"
#include "protocol/frames.h"
#include "protocol/heading_check.h"
#include "protocol/receive_buffer.h"
#include "protocol/receive_output.h"
#include "protocol/transfer_context.h"
#include "receive_options.h"
#include "short_name.h"
#include "stored_text.h"
#include "target_dir.h"

namespace {

// The byte after the options byte: the chosen base name's length in the low four bits (15 for
// the placeholder "(FILE)"), the extension's in the next three, and whether the heading's last
// byte is to be made its right BCC; then the two names, then the heading.
constexpr std::uint8_t OPTION_OVERFLOW = 0x10;
constexpr std::uint8_t OPTION_DAMAGED = 0x20;
constexpr int DISK_SHIFT = 6;
constexpr std::uint8_t PLACEHOLDER_LENGTH = 0x0F;
constexpr std::uint8_t BCC_MADE_RIGHT = 0x80;

struct Chosen {
    bool placeholder;
    std::string fname;
    std::string ext;
};

struct Judgement {
    std::vector<std::uint8_t> heading;
    Chosen chosen;
    bool spoiled;                   // overflow or a line error
    std::optional<FreeSpace> free;  // nothing: the real disk, or a failing query
    bool query_fails;
    std::uint16_t next;
    ResultCode result;
};

// The heading made again from what the check took: its own name field, the record count, the
// layout of a data file, the end sequence that fits the count and the BCC.
std::vector<std::uint8_t> heading_made_again(const TransferContext& ctx,
                                             const std::vector<std::uint8_t>& stored) {
    const ReceiveSide& receive = ctx.receive;
    std::uint8_t text[MAX_TEXT_LEN];
    std::uint8_t* at = std::copy_n(stored.begin(), NAME_FIELD_LEN, text);
    at = put_number(at, receive.rcv_serial_no, COUNT_FIELD_LEN);
    FUZZ_CHECK(at != nullptr);
    const FieldLayout& layout = ctx.transfer.layout;
    if (ctx.transfer.file_kind == KIND_DATA) {
        at = put_number(at, layout.field_count, FIELD_COUNT_LEN);
        for (int i = 0; at != nullptr && i < layout.field_count; ++i) {
            at = put_ddigits(at, layout.field_len[i]);
        }
        FUZZ_CHECK(at != nullptr);
    }
    at = copy_sequence(at, receive.rcv_serial_no > 0 ? sequences.ETB : sequences.ETX);
    if (ctx.line.comm.bcc_enabled != 0) {
        const std::uint8_t bcc = calc_bcc(text, static_cast<int>(at - text));
        *at++ = bcc;
    }
    return std::vector<std::uint8_t>(text, at);
}

void check_layout(const TransferFiles& transfer) {
    const FieldLayout& layout = transfer.layout;
    if (transfer.file_kind != KIND_DATA) {
        FUZZ_CHECK(layout.field_count == 0);
        FUZZ_CHECK(layout.record_len == (transfer.file_kind == KIND_PD3 ? 128 : 130));
        return;
    }
    FUZZ_CHECK(layout.field_count >= 1 && layout.field_count <= MAX_FIELDS);
    int total = 0;
    for (int i = 0; i < layout.field_count; ++i) {
        FUZZ_CHECK(layout.field_len[i] >= 1 && layout.field_len[i] <= MAX_FIELD_LEN);
        total += layout.field_len[i];
    }
    FUZZ_CHECK(total + layout.field_count <= MAX_RECORD_SPAN);
    FUZZ_CHECK(layout.record_len == total && layout.field_total == total);
}

void check_accepted(const Judgement& j, const TargetDir& target, const LineWorld& world) {
    const TransferContext& ctx = world.ctx;
    const ReceiveSide& receive = ctx.receive;
    const TransferFiles& transfer = ctx.transfer;
    FUZZ_CHECK(j.result == Er_NOERROR && !j.spoiled);
    FUZZ_CHECK(j.next == (receive.rcv_serial_no > 0 ? US5 : US9));
    FUZZ_CHECK(receive.rcv_serial_no >= 0 && receive.rcv_serial_no <= MAX_NUMBER);

    const TransferPaths& paths = transfer.paths;
    FUZZ_CHECK(is_checked_short_name(paths.fname, paths.ext));
    FUZZ_CHECK(transfer.file_kind == kind_by_ext(paths.ext));
    std::string heading_base;
    std::string heading_ext;
    FUZZ_CHECK(read_name_field(std::string(j.heading.begin(), j.heading.begin() + NAME_FIELD_LEN),
                               heading_base, heading_ext));
    if (j.chosen.placeholder) {
        FUZZ_CHECK(paths.fname == ascii_capitals(heading_base));
        FUZZ_CHECK(paths.ext == ascii_capitals(heading_ext));
    } else {
        FUZZ_CHECK(paths.fname == ascii_capitals(j.chosen.fname));
        FUZZ_CHECK(paths.ext == ascii_capitals(j.chosen.ext));
        FUZZ_CHECK(kind_by_ext(ascii_capitals(heading_ext)) == transfer.file_kind);
    }
    FUZZ_CHECK(receive.transfer_file && receive.transfer_file->file().is_open());
    FUZZ_CHECK(receive.transfer_file->file().name() == target.path() + paths.fname + paths.ext);
    FUZZ_CHECK(!world.front.titles.empty() &&
               world.front.titles.back() == "Ostrel - " + paths.fname + paths.ext);

    check_layout(transfer);
    FUZZ_CHECK(heading_made_again(ctx, j.heading) == j.heading);

    const FieldLayout& layout = transfer.layout;
    const int separators =
        transfer.file_kind == KIND_DATA ? (layout.field_count - 1) * sequences.SEP.length : 0;
    const int serial = ctx.line.comm.serial_numbers != 0 ? SERIAL_NO_LEN : 0;
    const int longest_end = std::max(sequences.ETB.length, sequences.ETX.length);
    FUZZ_CHECK(receive.rcv_limit ==
               serial + layout.record_len + separators + longest_end + bcc_length(ctx.line.comm));
    FUZZ_CHECK(receive.rcv_limit < RCV_BUFFER_SIZE);
    FUZZ_CHECK(!j.query_fails);
    if (j.free) {
        // Every file in whole blocks; the older file's room counts only where it is written over.
        const ReceivedFile& file = receive.transfer_file->file();
        const auto records = static_cast<std::uint64_t>((layout.record_len + 2) *
                                                        std::int64_t{receive.rcv_serial_no});
        const std::uint64_t older =
            file.in_place() != InPlace::no ? j.free->taken_by(file.older_length().value_or(0)) : 0;
        FUZZ_CHECK(j.free->taken_by(records) <= j.free->bytes + older);
    }
}

void check_refused(const Judgement& j, const TargetDir& target, const ReceiveSide& receive) {
    FUZZ_CHECK(j.result == Er_NOERROR && j.next == US2);
    FUZZ_CHECK(!receive.transfer_file);
    FUZZ_CHECK(target.as_before());
}

void check_ended(const Judgement& j) {
    FUZZ_CHECK(!j.spoiled && j.next == US10);
    FUZZ_CHECK(j.result == Er_HEADING || j.result == Er_PATH || j.result == Er_DISKFULL ||
               (j.result == Er_FILENAME && !j.chosen.placeholder));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const std::uint8_t options = input.byte();
    const std::uint8_t naming = input.byte();

    LineWorld world;
    TransferContext& ctx = world.ctx;
    apply_line_options(ctx, options);
    const auto disk = static_cast<Disk>(options >> DISK_SHIFT);
    use_disk(ctx, disk);
    TargetDir target;

    Judgement j;
    const bool placeholder = (naming & 0x0F) == PLACEHOLDER_LENGTH;
    j.chosen.placeholder = placeholder;
    j.chosen.fname = placeholder ? "(FILE)" : input.text(naming & 0x0F);
    j.chosen.ext = input.text((naming >> 4) & 0x07);
    ctx.transfer.paths = TransferPaths{"", target.path(), j.chosen.fname, j.chosen.ext};
    j.heading = input.bytes(RCV_BUFFER_SIZE);
    if ((naming & BCC_MADE_RIGHT) != 0 && bcc_length(ctx.line.comm) != 0 && !j.heading.empty()) {
        j.heading.back() = calc_bcc(j.heading.data(), static_cast<int>(j.heading.size()) - 1);
    }
    j.spoiled = (options & (OPTION_OVERFLOW | OPTION_DAMAGED)) != 0;
    j.free = free_space_of(disk);
    j.query_fails = disk == Disk::failing;
    j.result = Er_GENERAL;
    {
        StoredText stored(ctx.receive, j.heading, (options & OPTION_OVERFLOW) != 0,
                          (options & OPTION_DAMAGED) != 0);
        j.next = pkt_hdr_chk(ctx, US5, US2, US9, US10, j.result);
    }

    FUZZ_CHECK(world.peer.line.size() == 1);
    switch (world.peer.line[0]) {
        case ACK:
            check_accepted(j, target, world);
            break;
        case NAK:
            check_refused(j, target, ctx.receive);
            break;
        case EOT:
            check_ended(j);
            break;
        default:
            FUZZ_CHECK(false);
    }
    FUZZ_CHECK(target.outside_untouched());
    // However the heading was judged, a receive that ends now leaves the directory as it was.
    close_output(ctx, Er_ABORT);
    FUZZ_CHECK(target.as_before());
    return 0;
}
