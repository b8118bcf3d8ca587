#include "records.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/trace.h"
#include "files_context.h"

namespace {

constexpr std::uint16_t COUNT_GUARD_TICKS = 1500;  // 15 s before the length estimate takes over
constexpr int LINES_PER_PUMP = 100;
constexpr std::uint8_t PROGRAM_FILL = '0';
constexpr std::uint8_t DATA_FILL = ' ';

// With finished false and aborted false, the guard ran out and the count is only partial. With
// finished true and good false, there were too many lines or a read error.
struct LineCount {
    std::int32_t count = 0;
    bool good = false;
    bool finished = false;  // the end of the file or a read error was met
    bool aborted = false;
};

// Counts lines until the end of the file, too many lines, or the guard runs out.
LineCount count_lines(FilesContext& ctx, DosFile& file) {
    LineCount lines;
    int pump_countdown = 0;
    char line[COUNT_LINE_SIZE];
    while (ctx.timer.timer_expired == 0) {
        if (lines.count > TOO_MANY_RECORDS) {
            lines.finished = true;
            break;
        }
        if (--pump_countdown <= 0) {
            if (dispatch_pending(ctx) == WaitEnd::gone) {
                break;
            }
            if (ctx.abort_request.asked()) {
                lines.aborted = true;
                return lines;
            }
            pump_countdown = LINES_PER_PUMP;
        }
        if (!file.gets(line, COUNT_LINE_SIZE)) {
            lines.good = !file.error();
            lines.finished = true;
            break;
        }
        ++lines.count;
    }
    return lines;
}

// Each record taken as L bytes and CR LF; a last part of two bytes or more counts as a record.
std::optional<std::int32_t> estimate_records(const DosFile& file, std::uint16_t record_len) {
    const std::optional<std::int64_t> length = file.length();
    if (!length) {
        return std::nullopt;
    }
    if (*length <= 0) {
        return 0;
    }
    const std::int64_t per_record = record_len + 2;
    // Taking one byte off first keeps a single stray byte from counting. With L = 80 a record
    // takes 82 bytes: 820 and 821 bytes both give 10 records, 822 bytes give 11.
    const std::int64_t whole = (*length - 1) / per_record;
    const std::int64_t records = whole + ((*length - 1) % per_record > 0 ? 1 : 0);
    return static_cast<std::int32_t>(std::min<std::int64_t>(records, INT32_MAX));
}

bool is_program_file(const FilesContext& ctx) {
    return ctx.transfer.file_kind != KIND_DATA;
}

enum class LineEnd { done, failed, too_long };

// After the L bytes of a binary record: CR LF, the end of the file, or (program files only) one
// stray byte that is dropped.
LineEnd finish_binary_line(const FilesContext& ctx, DosFile& file) {
    int c = file.getc();
    if (c == EOF) {
        return file.error() ? LineEnd::failed : LineEnd::done;
    }
    if (c == '\r') {
        c = file.getc();
        if (c == EOF) {
            return file.error() ? LineEnd::failed : LineEnd::done;
        }
        if (c == '\n') {
            return LineEnd::done;
        }
    }
    return is_program_file(ctx) ? LineEnd::done : LineEnd::too_long;
}

void count_cut(FilesContext& ctx, std::uint16_t record_len, std::int64_t dropped) {
    if (dropped == 0) {
        return;
    }
    ++ctx.record_cuts.lines;
    ctx.record_cuts.bytes += dropped;
    ctx.record_cuts.longest = std::max(ctx.record_cuts.longest, record_len + dropped);
}

// The rest of a text line longer than the record is dropped, and counted.
LineEnd finish_text_line(FilesContext& ctx, DosFile& file, std::uint16_t record_len) {
    std::int64_t dropped = 0;
    for (;;) {
        const int c = file.getc();
        if (c == '\n') {
            count_cut(ctx, record_len, dropped);
            return LineEnd::done;
        }
        if (c == EOF) {
            count_cut(ctx, record_len, dropped);
            return file.error() ? LineEnd::failed : LineEnd::done;
        }
        ++dropped;
    }
}

}  // namespace

std::int32_t datlines(FilesContext& ctx, DosFile& file) {
    std::int32_t count = 0;
    bool good = false;
    trace(ctx, " <datlines()");
    timer_set(ctx, COUNT_GUARD_TICKS);
    bool needs_estimate = ctx.files.binary;
    if (!needs_estimate) {
        const LineCount lines = count_lines(ctx, file);
        if (lines.aborted) {
            return -1;
        }
        count = lines.count;
        good = lines.good;
        needs_estimate = !lines.finished;
    }
    if (needs_estimate) {
        const std::optional<std::int32_t> estimate =
            estimate_records(file, ctx.transfer.layout.record_len);
        if (!estimate) {
            return -1;
        }
        count = *estimate;
        good = true;
    }
    file.rewind();
    if (ctx.timer.timer_expired == 0) {
        timer_set(ctx, 0);
    }
    if (!good) {
        trace(ctx, " >datelines()=error");
        return TOO_MANY_RECORDS;
    }
    trace(ctx, " >datlines()=%ld", static_cast<long>(count));
    return count;
}

std::uint8_t* read_record(FilesContext& ctx, std::uint8_t* dst, std::uint16_t length,
                          DosFile& file) {
    ctx.rec_too_long = false;
    const bool binary = ctx.files.binary;
    std::uint16_t stored = 0;
    int last = EOF;
    while (stored < length) {
        last = file.getc();
        if (last == EOF) {
            if (file.error()) {
                return nullptr;
            }
            break;
        }
        const bool ends_record = binary ? (is_program_file(ctx) && last == '\r') : last == '\n';
        if (ends_record) {
            break;
        }
        dst[stored++] = static_cast<std::uint8_t>(last);
    }
    std::memset(dst + stored, is_program_file(ctx) ? PROGRAM_FILL : DATA_FILL, length - stored);

    LineEnd end = LineEnd::done;
    if (binary) {
        end = finish_binary_line(ctx, file);
    } else if (last != '\n') {
        end = finish_text_line(ctx, file, length);
    }
    if (end == LineEnd::too_long) {
        ctx.rec_too_long = true;
    }
    return end == LineEnd::done ? dst + length : nullptr;
}

// Both pointers move on by count, so successive calls copy adjacent fields. The two ranges must
// not overlap.
void copy_field(std::uint8_t*& dst, const std::uint8_t*& src, std::uint16_t count) {
    std::memcpy(dst, src, count);
    dst += count;
    src += count;
}
