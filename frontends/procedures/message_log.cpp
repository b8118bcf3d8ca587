/*
 * Keeps the main window's log as a column of fixed-size line buffers and breaks long texts into
 * lines that fit them. log_create sizes the column, log_add_line fills it from the top and then
 * scrolls, log_resize adapts it and log_paint redraws it from the stored text. All of them work on
 * the global message_log, where each slot below slot_count must own a buffer, because the slots
 * are dereferenced without a null check.
 */
#include "message_log.h"

#include <algorithm>
#include <new>

MessageLog message_log;

namespace {

constexpr std::string_view CONTINUATION_INDENT = "  ";

// Rounds down, so a partly visible line gets no slot: 200 pixels at 16 a line give 12. The first
// test also keeps a zero line height out of the division.
int whole_lines(int client_height) {
    if (message_log.line_height <= 0 || client_height <= 0) {
        return 0;
    }
    return std::min(client_height / message_log.line_height, int{LOG_SLOT_LIMIT});
}

void release_slots(int first, int end) {
    for (int k = first; k < end; ++k) {
        message_log.slots[k].reset();
    }
}

// Gives the slots from first to end - 1 an empty buffer each. On failure those slots are left
// without buffers again, so that only the slots below slot_count ever own one.
ResultCode allocate_slots(int first, int end) {
    for (int k = first; k < end; ++k) {
        message_log.slots[k].reset(new (std::nothrow) LogLineBuffer{});
        if (!message_log.slots[k]) {
            release_slots(first, k);
            return Er_NOMEMORY;
        }
    }
    return Er_NOERROR;
}

// Needs used_lines above n. With 10 of 12 slots used and n = 6, slots 0 to 3 and 10 to 11 are
// released and 4 to 9 move to 0 to 5.
void keep_newest_lines(LogCanvas& canvas, int n) {
    auto& log = message_log;
    const int dropped = log.used_lines - n;
    release_slots(0, dropped);
    release_slots(log.used_lines, log.slot_count);
    const auto first = log.slots.begin();
    // Moving forward is right for this overlap, as the target lies before the source. The
    // moved-from pointers are null, so the slots from n on end up empty.
    std::move(first + dropped, first + log.used_lines, first);
    log.slot_count = static_cast<std::int16_t>(n);
    log.used_lines = static_cast<std::int16_t>(n);
    canvas.invalidate_all();
}

}  // namespace

ResultCode log_create(int client_height, std::int16_t line_height) {
    // Frees by the old slot_count before it changes; if allocation then fails, the log is left
    // with no slots.
    log_free();
    message_log.line_height = line_height;
    const int n = whole_lines(client_height);
    if (const ResultCode result = allocate_slots(0, n); result != Er_NOERROR) {
        return result;
    }
    message_log.slot_count = static_cast<std::int16_t>(n);
    return Er_NOERROR;
}

void log_add_line(LogCanvas& canvas, std::string_view text) {
    auto& log = message_log;
    if (log.slot_count == 0) {
        return;
    }
    if (log.used_lines >= log.slot_count) {
        canvas.scroll_up(log.line_height);
        // The oldest line's buffer goes round to the last slot for reuse, so adding a line
        // allocates nothing.
        std::rotate(log.slots.begin(), log.slots.begin() + 1, log.slots.begin() + log.slot_count);
        log.used_lines = static_cast<std::int16_t>(log.slot_count - 1);
    }
    LogLineBuffer& line = *log.slots[log.used_lines];
    // Clears what a reused buffer held; the zeros also mark the end of a shorter text.
    line.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), LOG_LINE_LENGTH), line.begin());
    canvas.draw_line(log.used_lines * log.line_height, log_slot_text(log.used_lines));
    ++log.used_lines;
}

ResultCode log_resize(LogCanvas& canvas, int client_height) {
    auto& log = message_log;
    const int n = whole_lines(client_height);
    if (n > log.slot_count) {
        // slot_count is raised only after success, so a failure leaves the log as it was.
        if (const ResultCode result = allocate_slots(log.slot_count, n); result != Er_NOERROR) {
            return result;
        }
        log.slot_count = static_cast<std::int16_t>(n);
    } else if (n < log.slot_count) {
        // The used lines keep their places, so nothing needs repainting.
        if (log.used_lines <= n) {
            release_slots(n, log.slot_count);
            log.slot_count = static_cast<std::int16_t>(n);
        } else {
            keep_newest_lines(canvas, n);
        }
    }
    return Er_NOERROR;
}

void log_paint(LogCanvas& canvas) {
    for (int k = 0; k < message_log.slot_count; ++k) {
        if (const std::string_view text = log_slot_text(k); !text.empty()) {
            canvas.draw_line(k * message_log.line_height, text);
        }
    }
}

std::vector<std::string> log_wrapped_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    // True once the line holds more than its indent, so a blank is put only between words.
    auto has_words = [&lines, &line] {
        return line.size() > (lines.empty() ? 0 : CONTINUATION_INDENT.size());
    };
    auto next_line = [&lines, &line] {
        lines.push_back(line);
        line = CONTINUATION_INDENT;
    };
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        std::string_view word = text.substr(start, end - start);
        // Past the last word this exceeds the size, which ends the loop.
        start = end + 1;
        if (word.empty()) {
            continue;
        }
        // The 1 is the joining blank: 40 characters and a word of 7 make 48 and fit, a word of 8
        // starts a new line.
        if (has_words() && line.size() + 1 + word.size() > LOG_LINE_LENGTH) {
            next_line();
        }
        if (has_words()) {
            line += ' ';
        }
        // A word of 100 letters at the start of a text is cut into 48, 46 after the indent, and 6.
        while (line.size() + word.size() > LOG_LINE_LENGTH) {
            const std::size_t room = LOG_LINE_LENGTH - line.size();
            line += word.substr(0, room);
            word.remove_prefix(room);
            next_line();
        }
        line += word;
    }
    // A text that is empty or all blanks gives no lines.
    if (has_words()) {
        lines.push_back(line);
    }
    return lines;
}

std::string_view log_slot_text(int slot) {
    if (slot < 0 || slot >= message_log.slot_count) {
        return {};
    }
    const LogLineBuffer& line = *message_log.slots[slot];
    // A line of the full length has no terminating zero.
    const auto end = std::find(line.begin(), line.end(), '\0');
    return {line.data(), static_cast<std::size_t>(end - line.begin())};
}

void log_free() {
    // Must come before the count is cleared, which bounds the release.
    release_slots(0, message_log.slot_count);
    message_log.slot_count = 0;
    message_log.used_lines = 0;
}
