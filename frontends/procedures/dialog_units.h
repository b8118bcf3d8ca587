#pragma once

#include "resource_script.h"

// The dialog font's base units: its average character width and its height, in pixels.
struct DialogBaseUnits {
    int char_width = 0;
    int char_height = 0;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// A template's rectangle on the screen: a horizontal unit is a quarter of the character width, a
// vertical one an eighth of the height, rounded to the nearest pixel, so that a dialog keeps its
// proportions whatever font it is shown with.
PixelRect dialog_to_pixels(const DialogRect& rect, const DialogBaseUnits& base);

// The average width of the 52 letters A-Z and a-z, given their whole advance, rounded.
int average_char_width(int advance_of_letters);
