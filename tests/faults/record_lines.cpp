#include "record_lines.h"

#include <random>

namespace {

// Nothing that text mode would read as a line end or as the end of the data.
constexpr char RECORD_CHARS[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .-/";

}  // namespace

std::string record_lines(int count, int length, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof RECORD_CHARS - 2);
    std::string lines;
    lines.reserve(static_cast<std::size_t>(count) * static_cast<std::size_t>(length + 2));
    for (int line = 0; line < count; ++line) {
        for (int i = 0; i < length; ++i) {
            lines += RECORD_CHARS[pick(random)];
        }
        lines += "\r\n";
    }
    return lines;
}
