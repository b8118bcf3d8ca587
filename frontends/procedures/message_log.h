#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result_code.h"

// The scrolling log of the main window's client area, without the drawing: a column of line
// slots, the top one drawn at y 0 and slot k at y = k * line_height. Scrolling moves the slots'
// buffers, never the text. The front end that shows the log paints through a LogCanvas.

inline constexpr std::int16_t LOG_SLOT_LIMIT = 180;
inline constexpr std::size_t LOG_LINE_LENGTH = 48;  // a longer text keeps its first 48

using LogLineBuffer = std::array<char, LOG_LINE_LENGTH>;

struct MessageLog {
    std::int16_t line_height = 0;
    std::int16_t slot_count = 0;  // whole lines that fit, at most LOG_SLOT_LIMIT
    std::int16_t used_lines = 0;  // also the slot the next line goes to
    // Slots below slot_count own a buffer, the rest are empty.
    std::array<std::unique_ptr<LogLineBuffer>, LOG_SLOT_LIMIT> slots;
    // A text that is wrapped to the log's width (a cause, a notice) is an entry over as many
    // slots as it needs; each slot holds the number of the entry it shows a line of, or NO_ENTRY
    // for a line of its own (a result line). The texts of the entries still shown, by number,
    // so that they wrap again when the width changes.
    std::array<std::int32_t, LOG_SLOT_LIMIT> slot_entries{};
    std::map<std::int32_t, std::string> entries;
    std::int32_t next_entry = 0;
};
inline constexpr std::int32_t NO_ENTRY = -1;
extern MessageLog message_log;

// Where the log is drawn.
class LogCanvas {
  public:
    virtual ~LogCanvas() = default;
    // Moves the whole client area up by dy pixels; the uncovered strip is repainted later.
    virtual void scroll_up(int dy) = 0;
    virtual void draw_line(int y, std::string_view text) = 0;
    // Erases the client area and has it repainted with log_paint.
    virtual void invalidate_all() = 0;
};

// Sets up the slots for a client area; a taller area than LOG_SLOT_LIMIT lines leaves the space
// below the last slot empty. Er_NOMEMORY only when a buffer cannot be allocated.
ResultCode log_create(int client_height, std::int16_t line_height);

// Puts a line into the next slot (scrolling one line when all are used) and draws it. The front
// end that shows this log calls it for every line that log_append (log.h) hands over.
void log_add_line(LogCanvas& canvas, std::string_view text, std::int32_t entry = NO_ENTRY);

// Whether a line of text fits the log's width, as the front end measures it in the log's font.
using LineFits = std::function<bool(std::string_view line)>;

// Puts a text over as many lines as it needs at the width that `fits` measures
// (log_wrapped_lines), and keeps it to wrap again.
void log_add_entry(LogCanvas& canvas, std::string_view text, const LineFits& fits);

// Wraps the entries shown again for a new width: the lines of each one are made anew, the newest
// lines are kept as for a shrink, and the whole area is repainted. Lines of their own stay as they
// are.
void log_rewrap(LogCanvas& canvas, const LineFits& fits);

// Fits the slots to a new client height. When the used lines no longer fit, the newest are kept
// at the top and the whole area is repainted.
ResultCode log_resize(LogCanvas& canvas, int client_height);

void log_paint(LogCanvas& canvas);

// A text longer than a line, broken at blanks into lines that each fit, the later ones indented
// so that they read as one entry; a word longer than a line is cut. A line fits when it is at most
// LOG_LINE_LENGTH characters long and `fits` (when given) says so.
std::vector<std::string> log_wrapped_lines(std::string_view text, const LineFits& fits = {});

// The text of one slot; empty for a slot without a line.
std::string_view log_slot_text(int slot);

// Gives back every buffer; appending and painting then do nothing.
void log_free();
