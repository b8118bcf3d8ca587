/*
 * Converts dialog template units to pixels, and a font's letter advance to an average width,
 * through one rounding helper in integer arithmetic.
 */
#include "dialog_units.h"

namespace {

constexpr int HORIZONTAL_UNITS_PER_CHAR = 4;
constexpr int VERTICAL_UNITS_PER_CHAR = 8;
constexpr int LETTER_COUNT = 52;

// value * numerator / denominator, rounded half away from zero.
int scale(int value, int numerator, int denominator) {
    // Widened first, so that the product cannot overflow an int.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    // Division truncates toward zero, so half is added away from it: 14 / 4 gives 16 / 4 = 4, and
    // -14 / 4 gives -4.
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

}  // namespace

PixelRect dialog_to_pixels(const DialogRect& rect, const DialogBaseUnits& base) {
    return {scale(rect.x, base.char_width, HORIZONTAL_UNITS_PER_CHAR),
            scale(rect.y, base.char_height, VERTICAL_UNITS_PER_CHAR),
            scale(rect.width, base.char_width, HORIZONTAL_UNITS_PER_CHAR),
            scale(rect.height, base.char_height, VERTICAL_UNITS_PER_CHAR)};
}

int average_char_width(int advance_of_letters) {
    return scale(advance_of_letters, 1, LETTER_COUNT);
}
