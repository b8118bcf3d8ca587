#include "site_status.h"

#include <cctype>
#include <cstdlib>

namespace {

// A reader of the flat objects that the transfer log holds: strings, numbers, null, and arrays
// of strings, which it skips.
class FlatObject {
  public:
    explicit FlatObject(std::string_view text) : text_(text) {}

    // Calls take(key, value) for each string or number; false when the text is no such object.
    template <typename Take>
    bool read(const Take& take) {
        if (!expect('{')) {
            return false;
        }
        if (peek() == '}') {
            return true;
        }
        for (;;) {
            std::string key;
            if (!string(key) || !expect(':')) {
                return false;
            }
            std::optional<std::string> value;
            if (!value_of(value)) {
                return false;
            }
            if (value) {
                take(key, *value);
            }
            if (expect(',')) {
                continue;
            }
            return expect('}');
        }
    }

  private:
    char peek() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0) {
            ++at_;
        }
        return at_ < text_.size() ? text_[at_] : '\0';
    }
    bool expect(char c) {
        if (peek() != c) {
            return false;
        }
        ++at_;
        return true;
    }
    bool string(std::string& out) {
        if (!expect('"')) {
            return false;
        }
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                return true;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) {
                return false;
            }
            const char escaped = text_[at_++];
            if (escaped == 'u') {
                if (at_ + 4 > text_.size()) {
                    return false;
                }
                const long code =
                    std::strtol(std::string(text_.substr(at_, 4)).c_str(), nullptr, 16);
                at_ += 4;
                // The log escapes control characters alone, which are single bytes.
                out += static_cast<char>(code);
            } else {
                static constexpr std::string_view FROM = "nrtbf";
                static constexpr std::string_view TO = "\n\r\t\b\f";
                const std::size_t which = FROM.find(escaped);
                out += which == std::string_view::npos ? escaped : TO[which];
            }
        }
        return false;
    }
    bool value_of(std::optional<std::string>& value) {
        const char c = peek();
        if (c == '"') {
            std::string text;
            if (!string(text)) {
                return false;
            }
            value = text;
            return true;
        }
        if (c == '[') {
            ++at_;
            if (expect(']')) {
                return true;
            }
            for (std::string ignored;; ignored.clear()) {
                if (!string(ignored)) {
                    return false;
                }
                if (!expect(',')) {
                    return expect(']');
                }
            }
        }
        const std::size_t start = at_;
        while (at_ < text_.size() &&
               std::string_view("-+.eE0123456789nul").find(text_[at_]) != std::string_view::npos) {
            ++at_;
        }
        const std::string_view word = text_.substr(start, at_ - start);
        if (word.empty()) {
            return false;
        }
        if (word != "null") {
            value = std::string(word);
        }
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// 2026-03-01T14:05:09.250+01:00 as an instant; nullopt for another form.
std::optional<std::chrono::system_clock::time_point> instant_of(const std::string& text) {
    int year, month, day, hour, minute, second, millis, offset_hours, offset_minutes;
    char sign;
    if (text.size() != 29 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c%2d:%2d", &year, &month, &day,
                    &hour, &minute, &second, &millis, &sign, &offset_hours,
                    &offset_minutes) != 10 ||
        (sign != '+' && sign != '-')) {
        return std::nullopt;
    }
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / month / day};
    const auto offset = minutes((offset_hours * 60 + offset_minutes) * (sign == '-' ? -1 : 1));
    return date + hours(hour) + minutes(minute) + seconds(second) + milliseconds(millis) - offset;
}

constexpr auto DAY = std::chrono::hours(24);

}  // namespace

std::optional<LoggedLine> read_log_line(std::string_view text) {
    LoggedLine line;
    bool has_result = false;
    const bool read = FlatObject(text).read([&](const std::string& key, const std::string& value) {
        if (key == "time") {
            line.time = value;
        } else if (key == "port") {
            line.port = value;
        } else if (key == "event") {
            line.event = value;
        } else if (key == "file") {
            line.file = value;
        } else if (key == "records") {
            line.records = std::atoll(value.c_str());
        } else if (key == "result") {
            line.result = std::atoi(value.c_str());
            has_result = true;
        } else if (key == "message") {
            line.message = value;
        }
    });
    const auto when = instant_of(line.time);
    if (!read || !has_result || !when || line.port.empty()) {
        return std::nullopt;
    }
    line.when = *when;
    return line;
}

std::vector<PortSummary> summarise_ports(const std::vector<std::string>& lines,
                                         std::chrono::system_clock::time_point now) {
    std::map<std::string, PortSummary> ports;
    for (const std::string& text : lines) {
        const std::optional<LoggedLine> line = read_log_line(text);
        if (!line) {
            continue;
        }
        PortSummary& summary = ports[line->port];
        summary.port = line->port;
        if (!line->event.empty()) {
            summary.last_event = line;
            continue;
        }
        summary.last = line;
        if (line->result != 0 && now - line->when <= DAY) {
            ++summary.failures_last_day;
        }
    }
    std::vector<PortSummary> summaries;
    for (auto& [port, summary] : ports) {
        summaries.push_back(std::move(summary));
    }
    return summaries;
}
