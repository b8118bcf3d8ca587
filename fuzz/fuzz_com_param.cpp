// The "ComParam" reader on arbitrary text, judged by a second reader written the simple way: the
// text cut into runs of letters, of digits and of other characters, and the runs compared with
// the one shape that is allowed. A text that is accepted is also written back and read again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "input_reader.h"
#include "settings/com_param.h"

namespace {

// Letters and digits are ASCII only; anything else, such as a space, a NUL or a byte above 127, is
// a separator.
enum class Run { letters, digits, separators };

// The text is a view into the string given to pieces_of, so a piece must not outlive that string.
struct Piece {
    Run run;
    std::string_view text;
};

Run run_of(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        return Run::letters;
    }
    return c >= '0' && c <= '9' ? Run::digits : Run::separators;
}

// Neighbouring pieces differ in kind, and joined together they give the whole text back. An empty
// text has no pieces.
std::vector<Piece> pieces_of(std::string_view text) {
    std::vector<Piece> pieces;
    std::size_t start = 0;
    // The loop goes one step past the last character to close the final run; the end is tested
    // first, so text[i] is not read there.
    for (std::size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || run_of(text[i]) != run_of(text[start])) {
            pieces.push_back({run_of(text[start]), text.substr(start, i - start)});
            start = i;
        }
    }
    return pieces;
}

// The true value of a run of digits; anything above 99999 counts as too big for every item.
std::uint32_t value_of(std::string_view digits) {
    // Leading zeros go first, so that the length tells the size: "0009600" becomes "9600", while
    // "000" has nothing left and is 0.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) {
        return 0;
    }
    digits.remove_prefix(first);
    // Six digits without a leading zero are at least 100000. Stopping here also keeps std::stoul
    // from throwing on a very long run.
    if (digits.size() > 5) {
        return 100000;
    }
    return static_cast<std::uint32_t>(std::stoul(std::string(digits)));
}

bool is_allowed_baud(std::uint32_t baud, bool max_speed) {
    switch (baud) {
        case 300:
        case 600:
        case 1200:
        case 2400:
        case 4800:
        case 7200:
        case 9600:
        case 14400:
        case 19200:
            return true;
        case 38400:
            return max_speed;
        default:
            return false;
    }
}

std::optional<ComParam> simple_reading(std::string_view text, bool max_speed) {
    const std::vector<Piece> pieces = pieces_of(text);
    // "COM1:9600,n,8,1" cuts into exactly these ten runs. A separator run may have any length and
    // any characters, but one before the prefix or after the stop bits makes an eleventh piece and
    // is refused.
    constexpr Run shape[] = {Run::letters,    Run::digits,  Run::separators, Run::digits,
                             Run::separators, Run::letters, Run::separators, Run::digits,
                             Run::separators, Run::digits};
    if (pieces.size() != std::size(shape)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].run != shape[i]) {
            return std::nullopt;
        }
    }
    const std::string_view prefix = pieces[0].text;
    // The shape has shown these to be letters, so setting bit 0x20 only folds upper case to lower:
    // 'C' (0x43) becomes 'c' (0x63).
    if (prefix.size() != 3 || (prefix[0] | 0x20) != 'c' || (prefix[1] | 0x20) != 'o' ||
        (prefix[2] | 0x20) != 'm') {
        return std::nullopt;
    }
    const std::uint32_t port = value_of(pieces[1].text);
    const std::uint32_t baud = value_of(pieces[3].text);
    const std::string_view parity = pieces[5].text;
    const std::uint32_t data_bits = value_of(pieces[7].text);
    const std::uint32_t stop_bits = value_of(pieces[9].text);
    // The order matters: a letter's position is the parity value stored below, so n gives 0, o
    // gives 1 and e gives 2.
    const std::string_view parities = "noe";
    if (port < 1 || port > 4 || !is_allowed_baud(baud, max_speed) || parity.size() != 1 ||
        parities.find(static_cast<char>(parity[0] | 0x20)) == std::string_view::npos ||
        (data_bits != 7 && data_bits != 8) || (stop_bits != 1 && stop_bits != 2)) {
        return std::nullopt;
    }
    ComParam param;
    param.port_index = static_cast<std::int16_t>(port - 1);
    param.baud_rate = baud;
    param.parity = static_cast<std::int16_t>(parities.find(static_cast<char>(parity[0] | 0x20)));
    param.eight_data_bits = data_bits == 8 ? 1 : 0;
    param.two_stop_bits = stop_bits == 2 ? 1 : 0;
    return param;
}

bool same(const ComParam& a, const ComParam& b) {
    return a.port_index == b.port_index && a.baud_rate == b.baud_rate && a.parity == b.parity &&
           a.eight_data_bits == b.eight_data_bits && a.two_stop_bits == b.two_stop_bits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const bool max_speed = (input.byte() & 1) != 0;
    const std::string text = input.rest();

    const std::optional<ComParam> parsed = parse_com_param(text, max_speed);
    const std::optional<ComParam> expected = simple_reading(text, max_speed);
    // Both readers must agree on refusal too; this also makes it valid to dereference expected
    // below.
    FUZZ_CHECK(parsed.has_value() == expected.has_value());
    if (!parsed) {
        return 0;
    }
    FUZZ_CHECK(same(*parsed, *expected));

    CommSettings comm;
    comm.port_index = parsed->port_index;
    comm.baud_rate = parsed->baud_rate;
    comm.parity = parsed->parity;
    comm.eight_data_bits = parsed->eight_data_bits;
    comm.two_stop_bits = parsed->two_stop_bits;
    // The same max_speed is needed here, or an accepted 38400 would be refused on the way back.
    // The values are compared, not the texts, since case, zeros and separators may differ.
    const std::optional<ComParam> read_back = parse_com_param(format_com_param(comm), max_speed);
    FUZZ_CHECK(read_back && same(*read_back, *parsed));
    return 0;
}
