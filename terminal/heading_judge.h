#pragma once

#include "terminal/exchange.h"
#include "terminal/texts.h"

// Judges a received heading, `text` being everything after its start sequence up to and with
// its BCC byte; `overlong` when bytes were dropped for want of room. Returns nullptr and fills
// `heading` when the heading is good, else the reason for refusing it.
const char* check_heading(const Bytes& text, bool overlong, const TextFormat& format,
                          HeadingContent& heading);
