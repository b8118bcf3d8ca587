#include "csv.h"

namespace {

constexpr const char* TEXT_AFTER_QUOTE =
    "a quoted value must be followed by a comma or the end of its line";
constexpr const char* QUOTE_NOT_CLOSED = "the quoted value is not closed";
constexpr std::string_view UTF8_MARK = "\xEF\xBB\xBF";

bool needs_quotes(std::string_view value) {
    return value.find_first_of(",\"\r\n") != std::string_view::npos;
}

}  // namespace

void append_csv_row(std::string& out, const std::vector<std::string_view>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        const std::string_view value = values[i];
        if (!needs_quotes(value) && !(value.empty() && values.size() == 1)) {
            out += value;
            continue;
        }
        out += '"';
        for (const char c : value) {
            // A quote is written twice, so a"b becomes "a""b".
            if (c == '"') {
                out += '"';
            }
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
}

std::string_view CsvFile::more() {
    std::size_t size = 0;
    for (int c; size < sizeof piece_ && (c = file_.getc()) != EOF;) {
        piece_[size++] = static_cast<char>(c);
    }
    return {piece_, size};
}

int CsvReader::peek() {
    if (!put_back_.empty()) {
        return static_cast<unsigned char>(put_back_.front());
    }
    while (pos_ == piece_.size()) {
        if (at_end_) {
            return -1;
        }
        piece_ = input_.more();
        pos_ = 0;
        at_end_ = piece_.empty();
    }
    return static_cast<unsigned char>(piece_[pos_]);
}

void CsvReader::skip() {
    if (!put_back_.empty()) {
        put_back_.erase(0, 1);
    } else {
        ++pos_;
    }
}

void CsvReader::skip_utf8_mark() {
    std::string seen;
    while (seen.size() < UTF8_MARK.size() &&
           peek() == static_cast<unsigned char>(UTF8_MARK[seen.size()])) {
        seen += UTF8_MARK[seen.size()];
        skip();
    }
    if (seen != UTF8_MARK) {
        put_back_ = seen + put_back_;
    }
}

bool CsvReader::count(int column) {
    if (++row_bytes_ <= longest_) {
        return true;
    }
    fault_ = CsvFault{row_line_, column,
                      "the row runs past " + std::to_string(longest_) +
                          " bytes, the most that a record of these fields takes",
                      true};
    return false;
}

bool CsvReader::next(CsvRow& row) {
    row.values.clear();
    row.line = row_line_ = line_;
    row_bytes_ = 0;
    if (fault_ || peek() < 0) {
        return false;
    }
    for (;;) {
        std::string value;
        const int column = static_cast<int>(row.values.size()) + 1;
        const bool read = peek() == '"' ? quoted_value(value, column) : plain_value(value, column);
        if (!read) {
            return false;
        }
        row.values.push_back(std::move(value));
        bool ended = false;
        if (!after_value(ended, column)) {
            return false;
        }
        if (ended) {
            return true;
        }
    }
}

bool CsvReader::after_value(bool& ended, int column) {
    ended = true;
    if (std::exchange(line_ended_, false)) {
        return true;
    }
    const int c = peek();
    if (c < 0) {
        return true;
    }
    if (c == '\n' || c == '\r') {
        skip();
        if (c == '\n' || peek() == '\n') {
            if (c == '\r') {
                skip();
            }
            ++line_;
            return true;
        }
    } else if (c == ',') {
        skip();
        ended = false;
        return count(column + 1);
    }
    fault_ = CsvFault{line_, column, TEXT_AFTER_QUOTE};
    return false;
}

bool CsvReader::quoted_value(std::string& value, int column) {
    const int opened_at = line_;
    skip();
    if (!count(column)) {
        return false;
    }
    for (;;) {
        const int c = peek();
        if (c < 0) {
            fault_ = CsvFault{opened_at, column, QUOTE_NOT_CLOSED};
            return false;
        }
        skip();
        if (!count(column)) {
            return false;
        }
        if (c == '"') {
            if (peek() != '"') {
                return true;
            }
            skip();
            if (!count(column)) {
                return false;
            }
        } else if (c == '\n') {
            ++line_;
        }
        value += static_cast<char>(c);
    }
}

bool CsvReader::plain_value(std::string& value, int column) {
    for (;;) {
        const int c = peek();
        if (c < 0 || c == ',' || c == '\n') {
            return true;
        }
        skip();
        // A CR is a line end only before LF; alone it is part of the value.
        if (c == '\r' && peek() == '\n') {
            skip();
            ++line_;
            line_ended_ = true;
            return true;
        }
        if (!count(column)) {
            return false;
        }
        value += static_cast<char>(c);
    }
}
