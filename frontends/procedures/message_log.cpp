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

// The texts of entries whose lines have all scrolled away are let go.
void forget_entries_not_shown() {
    auto& log = message_log;
    std::map<std::int32_t, std::string> shown;
    for (int k = 0; k < log.used_lines; ++k) {
        const std::int32_t entry = log.slot_entries[k];
        if (entry != NO_ENTRY && shown.count(entry) == 0) {
            shown[entry] = std::move(log.entries[entry]);
        }
    }
    log.entries = std::move(shown);
}

void keep_newest_lines(LogCanvas& canvas, int n) {
    auto& log = message_log;
    const int dropped = log.used_lines - n;
    release_slots(0, dropped);
    release_slots(log.used_lines, log.slot_count);
    const auto first = log.slots.begin();
    std::move(first + dropped, first + log.used_lines, first);
    const auto first_entry = log.slot_entries.begin();
    std::move(first_entry + dropped, first_entry + log.used_lines, first_entry);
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

void log_add_line(LogCanvas& canvas, std::string_view text, std::int32_t entry) {
    auto& log = message_log;
    if (log.slot_count == 0) {
        return;
    }
    if (log.used_lines >= log.slot_count) {
        canvas.scroll_up(log.line_height);
        std::rotate(log.slots.begin(), log.slots.begin() + 1, log.slots.begin() + log.slot_count);
        std::rotate(log.slot_entries.begin(), log.slot_entries.begin() + 1,
                    log.slot_entries.begin() + log.slot_count);
        log.used_lines = static_cast<std::int16_t>(log.slot_count - 1);
    }
    LogLineBuffer& line = *log.slots[log.used_lines];
    line.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), LOG_LINE_LENGTH), line.begin());
    log.slot_entries[log.used_lines] = entry;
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

void log_add_entry(LogCanvas& canvas, std::string_view text, const LineFits& fits) {
    auto& log = message_log;
    if (log.slot_count == 0) {
        return;
    }
    const std::int32_t entry = log.next_entry++;
    log.entries[entry] = std::string(text);
    for (const std::string& line : log_wrapped_lines(text, fits)) {
        log_add_line(canvas, line, entry);
    }
    forget_entries_not_shown();
}

void log_rewrap(LogCanvas& canvas, const LineFits& fits) {
    auto& log = message_log;
    if (log.entries.empty()) {
        return;
    }
    std::vector<std::pair<std::string, std::int32_t>> lines;
    for (int k = 0; k < log.used_lines;) {
        const std::int32_t entry = log.slot_entries[k];
        if (entry == NO_ENTRY) {
            lines.emplace_back(log_slot_text(k), NO_ENTRY);
            ++k;
            continue;
        }
        while (k < log.used_lines && log.slot_entries[k] == entry) {
            ++k;
        }
        for (std::string& line : log_wrapped_lines(log.entries[entry], fits)) {
            lines.emplace_back(std::move(line), entry);
        }
    }
    const std::size_t kept = std::min(lines.size(), static_cast<std::size_t>(log.slot_count));
    const std::size_t first = lines.size() - kept;
    for (std::size_t k = 0; k < kept; ++k) {
        LogLineBuffer& line = *log.slots[k];
        line.fill('\0');
        const std::string& text = lines[first + k].first;
        std::copy_n(text.begin(), std::min(text.size(), LOG_LINE_LENGTH), line.begin());
        log.slot_entries[k] = lines[first + k].second;
    }
    for (std::size_t k = kept; k < static_cast<std::size_t>(log.used_lines); ++k) {
        log.slots[k]->fill('\0');
    }
    log.used_lines = static_cast<std::int16_t>(kept);
    forget_entries_not_shown();
    canvas.invalidate_all();
}

std::vector<std::string> log_wrapped_lines(std::string_view text, const LineFits& fits) {
    auto fit = [&fits](std::string_view line) {
        return line.size() <= LOG_LINE_LENGTH && (!fits || fits(line));
    };
    std::vector<std::string> lines;
    std::string line;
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
        start = end + 1;
        if (word.empty()) {
            continue;
        }
        if (has_words() && !fit(line + ' ' + std::string(word))) {
            next_line();
        }
        if (has_words()) {
            line += ' ';
        }
        while (!fit(line + std::string(word))) {
            // As much of the word as fits, and at least one letter, so that even a log too narrow
            // for any comes to an end.
            std::size_t room = 0;
            while (room + 1 < word.size() && fit(line + std::string(word.substr(0, room + 1)))) {
                ++room;
            }
            room = std::max<std::size_t>(room, 1);
            line += word.substr(0, room);
            word.remove_prefix(room);
            next_line();
        }
        line += word;
    }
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
    release_slots(0, message_log.slot_count);
    message_log.slot_count = 0;
    message_log.used_lines = 0;
    message_log.entries.clear();
}
