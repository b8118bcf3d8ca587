/*
 * Writes rows of comma-separated values and reads them back. The reader moves a single position
 * through the text and counts lines as it passes them; the first character of a value decides
 * whether it is read as quoted or plain. A fault is kept, and every later call of next then
 * returns false. The reader holds only a view, so the text must outlive it.
 */
#include "csv.h"

namespace {

constexpr const char* TEXT_AFTER_QUOTE =
    "a quoted value must be followed by a comma or the end of its line";
constexpr const char* QUOTE_NOT_CLOSED = "the quoted value is not closed";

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

bool CsvReader::next(CsvRow& row) {
    row.values.clear();
    // Taken before any value is read, since a quoted value with line ends in it moves line_ on.
    row.line = line_;
    if (fault_ || pos_ >= text_.size()) {
        return false;
    }
    for (;;) {
        std::string value;
        const int column = static_cast<int>(row.values.size()) + 1;
        if (pos_ < text_.size() && text_[pos_] == '"') {
            if (!quoted_value(value, column)) {
                return false;
            }
        } else {
            plain_value(value);
        }
        row.values.push_back(std::move(value));
        // The end of the text is tested first because take_line_end reads the character at the
        // position. A text ending in a comma still gets its last, empty value: "a," gives two.
        if (pos_ >= text_.size() || take_line_end()) {
            return true;
        }
        // A plain value stops only at a comma, a line end or the end of the text, so only a quoted
        // value can get here with something else, as in "a"b.
        if (text_[pos_] != ',') {
            fault_ = CsvFault{line_, column, TEXT_AFTER_QUOTE};
            return false;
        }
        ++pos_;
    }
}

bool CsvReader::quoted_value(std::string& value, int column) {
    // Kept for the fault, because by the end of the text line_ may be far past the opening quote.
    const int opened_at = line_;
    ++pos_;
    for (; pos_ < text_.size(); ++pos_) {
        const char c = text_[pos_];
        if (c == '"') {
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                value += '"';
                ++pos_;
                continue;
            }
            ++pos_;
            return true;
        }
        if (c == '\n') {
            ++line_;
        }
        value += c;
    }
    fault_ = CsvFault{opened_at, column, QUOTE_NOT_CLOSED};
    return false;
}

void CsvReader::plain_value(std::string& value) {
    const std::size_t start = pos_;
    // A CR without LF after it stays in the value, as does a quote that is not its first
    // character.
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\n' &&
           !(text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')) {
        ++pos_;
    }
    value.assign(text_.substr(start, pos_ - start));
}

bool CsvReader::take_line_end() {
    if (text_.substr(pos_, 2) == "\r\n") {
        pos_ += 2;
    } else if (text_[pos_] == '\n') {
        ++pos_;
    } else {
        return false;
    }
    ++line_;
    return true;
}
