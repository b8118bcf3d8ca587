// A whole receive, upload(), against a terminal whose every answer comes from the fuzz input,
// into a fresh target directory that already holds older files and links of the site to places of
// its own, on a disk that may fail any one of the file operations. Whatever the terminal sends and
// wherever the disk fails, the receive ends with a result and writes nothing outside the target
// directory but to the files its links lead to; a failed one leaves the directory exactly as it
// was (an older file written over for the disk's room aside) and keeps what the terminal was told
// is stored; a successful one leaves the received file and its description as the heading
// announced them.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "files/file_faults.h"
#include "files/received_file.h"
#include "files/transfer_files.h"
#include "input_reader.h"
#include "line_world.h"
#include "protocol/frames.h"
#include "protocol/receive_buffer.h"
#include "protocol/receive_driver.h"
#include "protocol/transfer_context.h"
#include "receive_options.h"
#include "received_files.h"
#include "short_name.h"
#include "target_dir.h"

namespace {

// The options byte: the line options in the low four bits, then the name chosen in the Receive
// dialog, then the disk.
constexpr int NAME_SHIFT = 4;
constexpr int DISK_SHIFT = 6;
struct ChosenName {
    const char* fname;
    const char* ext;
};
constexpr ChosenName chosen_names[] = {
    {"(FILE)", ""}, {"DATA", ".TXT"}, {"PROG", ".PD3"}, {"stock", ""}};

// The fault byte, after the options: the file operation that fails, counted from 1 (0: none),
// in the low seven bits; the high bit makes it fail as an I/O error instead of a full disk.
constexpr std::uint8_t FAULT_AT = 0x7F;
constexpr std::uint8_t FAULT_IO = 0x80;

FileFaults faults_of(std::uint8_t byte) {
    return {.fail_at = byte & FAULT_AT, .error_number = (byte & FAULT_IO) != 0 ? EIO : ENOSPC};
}

// Each burst of the terminal: a header byte, a length byte, the position of a damaged byte when
// the header asks for one, then the bytes. The first burst is sent at the start, each further
// one in answer to the next byte the PC writes; then the terminal falls silent.
constexpr std::uint8_t BURST_TIMING = 0x03;
constexpr std::uint8_t BURST_AT_ONCE = 0;
constexpr std::uint8_t BURST_AFTER_A_SECOND = 1;
constexpr std::uint8_t BURST_AFTER_THE_TIME_OUT = 2;
constexpr std::uint8_t BURST_WITH_ABORT = 3;  // at once, and the user presses Abort
constexpr std::uint8_t BURST_DAMAGED = 0x04;  // a byte after the length: where a line error hits
constexpr std::uint8_t BURST_BCC_MADE_RIGHT = 0x08;  // the last byte: the BCC of the text before
constexpr std::uint8_t BURST_LONG = 0x80;            // 256 more bytes
constexpr Millis A_SECOND = 1000;
constexpr Millis PAST_THE_TIME_OUT = 31000;

struct Burst {
    Bytes bytes;
    std::uint8_t timing = BURST_AT_ONCE;
    int damaged_at = -1;
};

std::vector<Burst> script_of(InputReader& input) {
    std::vector<Burst> script;
    while (!input.empty()) {
        Burst burst;
        const std::uint8_t header = input.byte();
        const std::size_t length = input.byte() + ((header & BURST_LONG) != 0 ? 256 : 0);
        burst.timing = header & BURST_TIMING;
        if ((header & BURST_DAMAGED) != 0) {
            burst.damaged_at = input.byte();
        }
        burst.bytes = input.bytes(length);
        // The start byte is not covered by the BCC.
        if ((header & BURST_BCC_MADE_RIGHT) != 0 && burst.bytes.size() >= 2) {
            burst.bytes.back() =
                calc_bcc(burst.bytes.data() + 1, static_cast<int>(burst.bytes.size()) - 2);
        }
        script.push_back(std::move(burst));
    }
    return script;
}

struct Terminal {
    std::vector<Burst> script;
    std::size_t next = 0;
    bool aborted = false;
};

// A line error is reported when its byte arrives, so that byte and the rest come a moment later.
void send(MemoryPort& port, RecordingFrontend& front, Terminal& terminal) {
    if (terminal.next >= terminal.script.size()) {
        return;
    }
    const Burst& burst = terminal.script[terminal.next++];
    Millis delay = 0;
    if (burst.timing == BURST_AFTER_A_SECOND) {
        delay = A_SECOND;
    } else if (burst.timing == BURST_AFTER_THE_TIME_OUT) {
        delay = PAST_THE_TIME_OUT;
    } else if (burst.timing == BURST_WITH_ABORT) {
        front.press_abort();
        terminal.aborted = true;
    }
    for (std::size_t i = 0; i < burst.bytes.size(); ++i) {
        const auto at = static_cast<int>(i);
        const Millis late = burst.damaged_at >= 0 && at >= burst.damaged_at ? 1 : 0;
        if (at == burst.damaged_at) {
            port.deliver_damaged(burst.bytes[i], CE_RXPARITY, delay + late);
        } else {
            port.deliver({burst.bytes[i]}, delay + late);
        }
    }
}

bool is_receive_result(ResultCode result) {
    switch (result) {
        case Er_NOERROR:
        case Er_FILENAME:
        case Er_COMM:
        case Er_RXRETRY:
        case Er_HEADING:
        case Er_PATH:
        case Er_DISKFULL:
        case Er_ABORT:
            return true;
        default:
            return false;
    }
}

void check_success(const ChosenName& chosen, const LineWorld& world, const TargetDir& target) {
    const MemoryPort& peer = world.peer;
    const ReceiveSide& receive = world.ctx.receive;
    FUZZ_CHECK(!peer.line.empty() && peer.line.back() == ACK);
    // The ENQ, the heading, every record and the closing EOT were acknowledged.
    const auto acks = std::count(peer.line.begin(), peer.line.end(), ACK);
    FUZZ_CHECK(acks >= receive.rcv_serial_no + 3);
    FUZZ_CHECK(receive.last_serial_no == receive.rcv_serial_no);

    const TransferPaths& paths = world.ctx.transfer.paths;
    FUZZ_CHECK(is_checked_short_name(paths.fname, paths.ext));
    if (std::string(chosen.fname) != "(FILE)") {
        FUZZ_CHECK(paths.fname == ascii_capitals(chosen.fname) &&
                   paths.ext == ascii_capitals(chosen.ext));
    }
    check_received(world.ctx, target, std::nullopt);
}

// After a failure the folder is as it was, but for an older file that was written over for the
// disk's room, as a warning says (emptied by a failure during the receive, kept by a failure at
// its end); what the terminal was told is stored is kept.
void check_failure(LineWorld& world, const TargetDir& target) {
    TransferContext& ctx = world.ctx;
    FUZZ_CHECK(target.outside_untouched());
    const ReceiveSide& receive = ctx.receive;
    // The terminal's closing EOT was acknowledged after its last record: all went well but the
    // end.
    const std::vector<std::uint8_t>& line = world.peer.line;
    const bool told_stored = receive.us == UQ && !line.empty() && line.back() == ACK &&
                             receive.last_serial_no == receive.rcv_serial_no &&
                             receive.rcv_serial_no > 0;
    const TransferPaths& paths = ctx.transfer.paths;
    const std::string name = paths.fname + paths.ext;
    Files files = target.files();
    for (const Cause& cause : ctx.causes.take(true)) {
        if (cause.warning && cause.cause == WRITTEN_OVER) {
            FUZZ_CHECK(told_stored ? !files.contains(name)
                                   : files[name].empty() || files[name] == older_files.at(name));
            files[name] = older_files.at(name);
        }
    }
    FUZZ_CHECK(files == older_files);
    const Files kept = target.kept();
    if (told_stored) {
        check_kept(ctx, kept);
    } else {
        FUZZ_CHECK(kept.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const std::uint8_t options = input.byte();
    const ChosenName& chosen = chosen_names[(options >> NAME_SHIFT) & 0x03];
    const FileFaults faults = faults_of(input.byte());

    LineWorld world;
    TransferContext& ctx = world.ctx;
    apply_line_options(ctx, options);
    use_disk(ctx, static_cast<Disk>(options >> DISK_SHIFT));
    TargetDir target;
    ctx.transfer.paths = TransferPaths{"", target.path(), chosen.fname, chosen.ext};
    ctx.files.file_faults = faults;

    Terminal terminal{script_of(input)};
    send(world.peer, world.front, terminal);
    world.peer.on_write = [&world, &terminal](MemoryPort& port, const Bytes&) {
        send(port, world.front, terminal);
    };

    const ResultCode result = upload(ctx);
    world.peer.on_write = nullptr;
    ctx.files.file_faults = FileFaults{};

    FUZZ_CHECK(is_receive_result(result));
    FUZZ_CHECK(result != Er_ABORT || terminal.aborted);
    for (const Bytes& write : world.peer.writes) {
        FUZZ_CHECK(write.size() == 1 && (write[0] == ACK || write[0] == NAK || write[0] == EOT));
    }
    FUZZ_CHECK(!ctx.receive.transfer_file);
    if (result == Er_NOERROR) {
        check_success(chosen, world, target);
    } else {
        check_failure(world, target);
    }
    return 0;
}
