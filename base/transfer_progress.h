#pragma once

#include <cstdint>
#include <string>

struct BaseContext;

// How far the transfer has come, as the Transmitting counter shows it.
struct TransferProgress {
    std::uint16_t count = 0;  // the records counted last: acknowledged or stored
    std::int32_t total = 0;   // of the records the transfer announced
    bool shown = false;       // the counter has been shown since the transfer began
};

// The counter "%05u / %05ld".
std::string counter_text(std::uint16_t count, std::int32_t total);

// The counter changed: the front end erases the previous text and shows the new one.
void show_progress(BaseContext& ctx, std::uint16_t count, std::int32_t total);

// The main window's title (the console ignores it).
void set_window_title(BaseContext& ctx, const std::string& text);
