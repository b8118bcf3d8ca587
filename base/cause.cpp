#include "cause.h"

#include <utility>

namespace {

std::optional<std::string> noted;

}  // namespace

std::string cause_line(std::string_view what, std::string_view cause, std::string_view hint) {
    std::string line = "ostrel: ";
    line.append(what).append(": ").append(cause);
    if (!hint.empty()) {
        line.append("; ").append(hint);
    }
    return line;
}

void note_cause(std::string_view what, std::string_view cause, std::string_view hint) {
    if (!noted) {
        noted = cause_line(what, cause, hint);
    }
}

std::optional<std::string> take_cause_line() {
    return std::exchange(noted, std::nullopt);
}
