#include "bench/result_table.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr std::size_t COLUMNS = 11;
using Cells = std::array<std::string, COLUMNS>;

const Cells HEADINGS = {"what",           "bytes on the line", "time the bytes need", "measured",
                        "ratio",          "time against",      "CPU seconds",         "CPU against",
                        "CPU per record", "wake-ups a text",   "peak memory"};
constexpr const char* NONE = "-";
constexpr double KB_PER_MB = 1024.0;
constexpr double PERCENT = 100.0;
constexpr double MICROS_PER_SECOND = 1e6;
constexpr double MILLIS_PER_SECOND = 1e3;
constexpr double SHORT_S = 0.01;

// `pattern` must use exactly one double; results longer than 63 characters are cut off.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// 1234567 as "1,234,567".
std::string grouped(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: for 1234567 before the 2
        // (six left) and before the 5 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return text;
}

std::string joined(const Row& row, auto&& figure) {
    if (row.costs.empty()) {
        return NONE;
    }
    std::string text;
    for (const ProgramCost& cost : row.costs) {
        if (!text.empty()) {
            text += ", ";
        }
        if (row.costs.size() > 1) {
            text += cost.name + " ";
        }
        text += figure(cost);
    }
    return text;
}

std::string against(const std::optional<Against>& figure) {
    return figure ? format("%.3f", figure->ratio) + " x " + figure->peer : NONE;
}

Cells cells_of(const Row& row) {
    Cells cells;
    cells[0] = row.failure.empty() ? row.what : row.what + " (FAILED: " + row.failure + ")";
    cells[1] = row.line_bytes ? grouped(*row.line_bytes) : NONE;
    cells[2] = row.needed_s ? format("%.2f s", *row.needed_s) : NONE;
    // Under a second, to the millisecond; under ten milliseconds, to ten microseconds.
    cells[3] = row.measured_s < SHORT_S
                   ? format("%.2f ms", row.measured_s * MILLIS_PER_SECOND)
                   : format(row.measured_s < 1 ? "%.3f s" : "%.2f s", row.measured_s);
    cells[4] =
        row.needed_s && *row.needed_s > 0 ? format("%.3f", row.measured_s / *row.needed_s) : NONE;
    cells[5] = against(row.time_against);
    cells[6] = joined(row, [&](const ProgramCost& cost) {
        std::string text = format("%.3f", cost.cpu_s);
        if (row.waiting && row.measured_s > 0) {
            text += format(" (%.3f %% of a core)", PERCENT * cost.cpu_s / row.measured_s);
        } else if (row.many && row.measured_s > 0) {
            text += format(" (%.2f cores)", cost.cpu_s / row.measured_s);
        }
        return text;
    });
    cells[7] = against(row.cpu_against);
    const auto texts = static_cast<double>(row.texts);
    cells[8] = row.texts == 0 ? NONE : joined(row, [texts](const ProgramCost& cost) {
        return format("%.0f us", MICROS_PER_SECOND * cost.cpu_s / texts);
    });
    cells[9] = row.texts == 0 ? NONE : joined(row, [texts](const ProgramCost& cost) {
        return format("%.2f", static_cast<double>(cost.wakeups) / texts);
    });
    const bool memory_watched =
        std::any_of(row.costs.begin(), row.costs.end(),
                    [](const ProgramCost& cost) { return cost.peak_kb > 0; });
    cells[10] =
        memory_watched
            ? joined(row,
                     [](const ProgramCost& cost) {
                         return format("%.1f MB", static_cast<double>(cost.peak_kb) / KB_PER_MB);
                     })
            : NONE;
    return cells;
}

// A column of a table whose runs have no such figure (the data commands have no line) is left
// out: its width is 0.
void print_line(const Cells& cells, const std::array<std::size_t, COLUMNS>& widths,
                std::ostream& out) {
    out << '|';
    for (std::size_t i = 0; i < COLUMNS; ++i) {
        if (widths[i] > 0) {
            out << ' ' << cells[i] << std::string(widths[i] - cells[i].size(), ' ') << " |";
        }
    }
    out << '\n';
}

bool figure_in_any(const std::vector<Cells>& lines, std::size_t column) {
    return std::any_of(lines.begin() + 1, lines.end(),
                       [column](const Cells& cells) { return cells[column] != NONE; });
}

void print_turnarounds(const std::vector<Row>& rows, std::ostream& out) {
    bool first = true;
    for (const Row& row : rows) {
        if (row.turnarounds.empty()) {
            continue;
        }
        if (first) {
            out << "\nTurnaround, from the other side's last byte reaching a program to its own "
                   "first byte entering the line (median, and the longest after the first):\n";
            first = false;
        }
        out << "  " << row.what << ':';
        for (const Turnaround& side : row.turnarounds) {
            out << ' ' << side.name << ' ' << format("%.3f ms", side.median_ms) << " ("
                << side.answers << " answers, at most " << format("%.3f ms", side.longest_ms)
                << ")";
        }
        out << '\n';
    }
}

}  // namespace

void print_table(const std::vector<Row>& rows, std::ostream& out) {
    std::vector<Cells> lines = {HEADINGS};
    for (const Row& row : rows) {
        lines.push_back(cells_of(row));
    }
    std::array<std::size_t, COLUMNS> widths{};
    for (const Cells& cells : lines) {
        for (std::size_t i = 0; i < COLUMNS; ++i) {
            widths[i] = std::max(widths[i], cells[i].size());
        }
    }
    for (std::size_t i = 1; i < COLUMNS; ++i) {
        if (!figure_in_any(lines, i)) {
            widths[i] = 0;
        }
    }
    Cells rule;
    for (std::size_t i = 0; i < COLUMNS; ++i) {
        rule[i] = std::string(widths[i], '-');
    }
    print_line(lines.front(), widths, out);
    print_line(rule, widths, out);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        print_line(lines[i], widths, out);
    }
    print_turnarounds(rows, out);
}
