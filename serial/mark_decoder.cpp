/*
 * Runs the bytes through a three-state machine whose state lives in the caller's decoder, so a
 * marking cut in two by a read goes on in the next call. An unfinished marking is held back: 'A'
 * 0xFF gives 'A' now, and the 0xFF waits for the byte that settles its meaning.
 */
#include "mark_decoder.h"

namespace {

constexpr std::uint8_t MARK = 0xFF;
constexpr std::uint8_t ERROR_FOLLOWS = 0x00;

}  // namespace

bool decode_marked(MarkDecoder& decoder, const std::uint8_t* in, std::size_t count,
                   std::deque<std::uint8_t>& out) {
    bool marked = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = in[i];
        switch (decoder.escape_seen) {
            case 0:
                if (byte == MARK) {
                    decoder.escape_seen = 1;
                } else {
                    out.push_back(byte);
                }
                break;
            case 1:
                if (byte == ERROR_FOLLOWS) {
                    decoder.escape_seen = 2;
                    break;
                }
                decoder.escape_seen = 0;
                out.push_back(MARK);
                // 0xFF followed by anything but 0x00 or 0xFF is not a marking the device makes;
                // keep both bytes rather than lose one.
                if (byte != MARK) {
                    out.push_back(byte);
                }
                break;
            default:
                // The third byte is data whatever its value: 0xFF 0x00 0xFF gives one 0xFF, and
                // does not begin another marking.
                decoder.escape_seen = 0;
                out.push_back(byte);
                marked = true;
                break;
        }
    }
    return marked;
}
